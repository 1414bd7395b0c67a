// The command line against another user of the same machine, as root and as an
// ordinary user: a link planted in a shared folder, a folder swapped for a link
// again and again while the program runs, and the order in which a write makes
// its file durable. Each case needs root, to act as the other users; without it
// the case says so and skips.
#include <fcntl.h>
#include <grp.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <regex>

#include "tests/cli/run_cli.h"
#include "tests/faults/process.h"
#include "tests/fixtures/fixtures.h"
#include "tests/system/other_users.h"

namespace c3ws::faults {
namespace {

using fixtures::TemporaryFolder;
using testing::expectOneLine;
using testing::standIn;
namespace fs = std::filesystem;

struct Owned {
    Bytes content;
    uid_t uid;
    mode_t mode;
    bool operator==(const Owned&) const = default;
};

Owned ownedOf(const std::string& path) {
    struct stat info {};
    if (::lstat(path.c_str(), &info) != 0) return {};
    return {fixtures::readFile(path), info.st_uid, info.st_mode & 07777};
}

void makeOwned(const std::string& path, const Bytes& content, uid_t uid, mode_t mode) {
    fixtures::writeFile(path, content);
    EXPECT_EQ(::chown(path.c_str(), uid, uid), 0);
    EXPECT_EQ(::chmod(path.c_str(), mode), 0);
}

void makeFolder(const std::string& path, uid_t uid, mode_t mode) {
    fs::create_directory(path);
    EXPECT_EQ(::chown(path.c_str(), uid, uid), 0);
    EXPECT_EQ(::chmod(path.c_str(), mode), 0);
}

class Adversary : public ::testing::Test {
protected:
    void SetUp() override {
        const std::optional<testing::OtherUsers> found = testing::otherUsers();
        if (!found) GTEST_SKIP() << "needs root, to act as other users (CI runs as root)";
        users = *found;
        ::chmod(folder.path().c_str(), 0755);
        fixtures::writeFile(input(), standIn());
        ::chmod(input().c_str(), 0644);
        // A shared folder like /tmp, and a folder only the victim may enter.
        makeFolder(folder.file("shared"), 0, 01777);
    }
    std::string input() const { return folder.file("c3.exe"); }
    Launch patch(const std::string& output, bool force, std::optional<uid_t> user) const {
        std::vector<std::string> arguments{"patch", "--item", "6", "--input", input(), "--output", output};
        if (force) arguments.push_back("--force");
        return {arguments, folder.path(), user, {}, {}, false};
    }

    testing::OtherUsers users{};
    const TemporaryFolder folder;
};

// The attack as measured: another user's link in /tmp to a file only the victim
// may write. The kernel refuses root's cp through it; the program refuses too,
// and says which link points where.
TEST_F(Adversary, PlantedLinkInASharedFolderIsRefused) {
    for (const bool rootVictim : {true, false}) {
        const uid_t victim = rootVictim ? 0 : users.victim;
        SCOPED_TRACE(rootVictim ? "root writing" : "an ordinary user writing");
        makeFolder(folder.file("private"), victim, 0700);
        const std::string config = folder.file("private/config");
        makeOwned(config, Bytes(7, 0x11), victim, 0600);
        const std::string link = folder.file("shared/out.exe");
        fs::create_symlink(config, link);
        ASSERT_EQ(::lchown(link.c_str(), users.attacker, users.attacker), 0);

        for (const bool force : {true, false}) {
            const Ending ending = runToEnd(patch(link, force, rootVictim ? std::nullopt : std::optional(victim)));
            EXPECT_EQ(ending.status, outputProblem);
            expectOneLine(ending.err, {link, config, "属于其他用户"});
        }
        EXPECT_EQ(ownedOf(config), (Owned{Bytes(7, 0x11), victim, 0600}));
        EXPECT_TRUE(fixtures::writeLeftovers(folder.path()).empty());
        fs::remove(link);
        fs::remove_all(folder.file("private"));
    }
}

// The attacks on a game folder a group may write (root:games 2775, the other
// user in that group), and on /tmp, each as root runs it: the command line
// refuses with one line in either language, and nothing the other user could
// use comes out of it: no readable copy of a secret, no set-id program, no file
// that other user may rewrite.
TEST_F(Adversary, AGroupWritableGameFolderLendsNoRights) {
    const std::string game = folder.file("game");
    makeFolder(game, 0, 02775);
    ASSERT_EQ(::chown(game.c_str(), 0, users.shared), 0);
    const Bytes secret = fixtures::pseudoRandomBytes(2'000'000, 7);
    makeOwned(folder.file("secret"), secret, 0, 0600);
    const Bytes program = fixtures::pseudoRandomBytes(1'200'000, 8);
    makeOwned(folder.file("tool"), program, 0, 04755);
    const auto plantLink = [&](const std::string& to, const std::string& at) {
        fs::create_symlink(to, at);
        ASSERT_EQ(::lchown(at.c_str(), users.attacker, users.attacker), 0);
    };

    struct Case {
        const char* name;
        std::function<void()> plant;
        std::vector<std::string> arguments;
        int status;
        std::vector<std::string> chinese, english;  // what the one line names
    };
    const std::string theirInput = game + "/c3.exe";
    const std::string build = game + "/1920x1080.exe";
    const std::string attacker = "uid " + std::to_string(users.attacker);
    const Case cases[] = {
        {"c3.exe: another user's link to a secret of root's",
         [&] { plantLink(folder.file("secret"), theirInput); },
         {"patch", "--item", "10", "--input", theirInput, "--output", game + "/out.exe"},
         inputProblem,
         {theirInput, folder.file("secret"), "属于其他用户", attacker},
         {theirInput, folder.file("secret"), "is another user's", attacker}},
        {"the build's name: another user's link to a setuid-root program",
         [&] {
             makeOwned(theirInput, standIn(), users.attacker, 0644);
             plantLink(folder.file("tool"), build);
         },
         {"patch", "--item", "10", "--input", theirInput, "--force"},
         outputProblem,
         {build, folder.file("tool"), "属于其他用户"},
         {build, folder.file("tool"), "is another user's"}},
        {"another user's file in /tmp",
         [&] { makeOwned(folder.file("shared/out.exe"), Bytes(9, 0x77), users.attacker, 0666); },
         {"patch", "--item", "10", "--input", input(), "--output", folder.file("shared/out.exe"), "--force"},
         outputProblem,
         {folder.file("shared/out.exe"), "属于其他用户", attacker},
         {folder.file("shared/out.exe"), "is another user's", attacker}},
    };
    for (const Case& c : cases) {
        for (const bool english : {false, true}) {
            SCOPED_TRACE(std::string(c.name) + (english ? ", in English" : ""));
            c.plant();
            const Ending ending = runToEnd({c.arguments, folder.path(), std::nullopt, {}, {}, english});
            EXPECT_EQ(ending.status, c.status);
            expectOneLine(ending.err, english ? c.english : c.chinese);
            EXPECT_EQ(ownedOf(folder.file("secret")), (Owned{secret, 0, 0600}));
            EXPECT_EQ(ownedOf(folder.file("tool")), (Owned{program, 0, 04755}));
            EXPECT_FALSE(fs::exists(game + "/out.exe"));
            if (fs::exists(folder.file("shared/out.exe"))) {
                EXPECT_EQ(ownedOf(folder.file("shared/out.exe")), (Owned{Bytes(9, 0x77), users.attacker, 0666}));
            }
            EXPECT_TRUE(fixtures::writeLeftovers(folder.path()).empty());
            for (const std::string& planted : {theirInput, build, folder.file("shared/out.exe")}) fs::remove(planted);
        }
    }
}

// With protected_hardlinks off, the other user can make a hard link to a
// setuid-root program under the build's name. The file is root's own, so root's
// --force replaces it: the build takes its name without the set-id bit, and the
// program under its other name keeps its content.
TEST_F(Adversary, AHardLinkToASetuidProgramGivesNoSetuidBuild) {
    const std::string game = folder.file("game");
    makeFolder(game, 0, 02775);
    const Bytes program = fixtures::pseudoRandomBytes(1'200'000, 8);
    makeOwned(folder.file("tool"), program, 0, 04755);
    const std::string build = game + "/1920x1080.exe";
    ASSERT_EQ(::link(folder.file("tool").c_str(), build.c_str()), 0);

    const Ending ending = runToEnd({{"patch", "--item", "10", "--input", input(), "--output", build, "--force"},
                                    folder.path(), std::nullopt, {}, {}, false});
    EXPECT_EQ(ending.status, 0) << ending.err;
    EXPECT_EQ(ownedOf(build), (Owned{fixtures::expectedBuild(standIn(), 10), 0, 0755}));
    EXPECT_EQ(ownedOf(folder.file("tool")), (Owned{program, 0, 04755}));
    EXPECT_TRUE(fixtures::writeLeftovers(folder.path()).empty());
}

// The attack as measured: with protected_hardlinks off, another user in the
// game group hard-links root's 0640 root:shadow file as c3.exe in the shared
// game folder (2775 root:games). Root's run reads it, and its build, in that
// setgid folder, takes the group games: the group bits meant for shadow must
// not come with it, so the planter cannot read a near-copy of root's file.
TEST_F(Adversary, ABuildInASetgidFolderLendsItsGroupNoBitsOfAnother) {
    const gid_t games = users.shared, shadow = users.victim;
    const std::string game = folder.file("game");
    makeFolder(game, 0, 02775);
    ASSERT_EQ(::chown(game.c_str(), 0, games), 0);
    makeOwned(folder.file("secret"), standIn(), 0, 0640);
    ASSERT_EQ(::chown(folder.file("secret").c_str(), 0, shadow), 0);
    ASSERT_EQ(::link(folder.file("secret").c_str(), (game + "/c3.exe").c_str()), 0);

    const Ending ending = runToEnd({{"patch", "--item", "10"}, game, std::nullopt, {}, {}, true});
    EXPECT_EQ(ending.status, 0) << ending.err;
    const std::string build = game + "/1920x1080.exe";
    struct stat made {};
    ASSERT_EQ(::stat(build.c_str(), &made), 0);
    EXPECT_EQ(made.st_gid, games) << "the setgid folder's group";
    EXPECT_EQ(made.st_mode & 07777, 0600u) << std::oct << (made.st_mode & 07777);
    const int opened = testing::runAsMember(users.attacker, games, [&] {
        const int fd = ::open(build.c_str(), O_RDONLY | O_CLOEXEC);
        if (fd >= 0) ::close(fd);
        return fd >= 0 ? 1 : 0;
    });
    EXPECT_EQ(opened, 0) << "the planter reads the build of root's file";
    EXPECT_TRUE(fixtures::writeLeftovers(folder.path()).empty());
}

// In a user namespace every id it does not map reads as the overflow id
// (65534): under unshare -U the caller's own id as well, so another user's
// link looked like the caller's and was followed; under unshare -r root's
// links (/dev/stdin among them) were refused as a user "nobody"'s. Both are
// refused, in words that say the owner is not mapped, in either language.
TEST_F(Adversary, UnmappedOwnersAreSaidSo) {
    if (!fs::exists("/usr/bin/unshare")) GTEST_SKIP() << "no unshare(1) here";
    if (testing::runInNamespace(users.victim, testing::UserNamespace::selfAsRoot, [] { return 0; }) != 0) {
        GTEST_SKIP() << "the kernel makes no user namespace here";
    }
    makeFolder(folder.file("private"), users.victim, 0700);
    makeOwned(folder.file("private/c3.exe"), standIn(), users.victim, 0600);
    const std::string link = folder.file("shared/c3.exe");
    fs::create_symlink(folder.file("private/c3.exe"), link);
    ASSERT_EQ(::lchown(link.c_str(), users.attacker, users.attacker), 0);
    const std::string output = folder.file("private/out.exe");

    struct Case {
        const char* name;
        const char* unshare;
        std::string input;
    };
    const Case cases[] = {
        {"unshare -r: root's /dev/stdin", "-r", "/dev/stdin"},
        {"unshare -U: another user's link to the caller's own file", "-U", link},
    };
    for (const Case& c : cases) {
        for (const bool english : {false, true}) {
            SCOPED_TRACE(std::string(c.name) + (english ? ", in English" : ""));
            const int in = ::open(folder.file("private/c3.exe").c_str(), O_RDONLY | O_CLOEXEC);
            ASSERT_GE(in, 0);
            const Ending ending = runToEnd({{"patch", "--item", "6", "--input", c.input, "--output", output},
                                            folder.path(), users.victim, {}, {"/usr/bin/unshare", c.unshare},
                                            english, in});
            ::close(in);
            EXPECT_EQ(ending.status, inputProblem) << ending.err;
            expectOneLine(ending.err, {c.input, english ? "is not mapped in this user namespace" : "没有映射"});
            EXPECT_EQ(ending.err.find("nobody"), std::string::npos) << ending.err;
            EXPECT_FALSE(fs::exists(output));
        }
    }
}

// A real race, bounded: the attacker swaps their own folder in /tmp with a link
// to the victim's closed folder as fast as it can, while the victim writes into
// the attacker's folder again and again. Whatever the timing, the victim's
// files stay as they were, with their owner and mode, and nothing new appears
// beside them: a run either writes into the attacker's real folder or refuses.
TEST_F(Adversary, FolderSwappedInARaceNeverSteersTheWrite) {
    for (const bool rootVictim : {true, false}) {
        const uid_t victim = rootVictim ? 0 : users.victim;
        SCOPED_TRACE(rootVictim ? "root writing" : "an ordinary user writing");
        makeFolder(folder.file("private"), victim, 0700);
        const std::string secret = folder.file("private/out.exe");
        makeOwned(secret, Bytes(9, 0x22), victim, 0600);

        const std::string dir = folder.file("shared/dir");
        const std::string swap = folder.file("shared/swap");
        makeFolder(dir, users.attacker, 0777);
        fs::create_directory_symlink(folder.file("private"), swap);
        ASSERT_EQ(::lchown(swap.c_str(), users.attacker, users.attacker), 0);

        const pid_t attacker = ::fork();
        ASSERT_GE(attacker, 0);
        if (attacker == 0) {
            if (::setgroups(0, nullptr) != 0 || ::setgid(users.attacker) != 0 || ::setuid(users.attacker) != 0) {
                ::_exit(1);
            }
            for (;;) ::renameat2(AT_FDCWD, dir.c_str(), AT_FDCWD, swap.c_str(), RENAME_EXCHANGE);
        }
        // Stopped when the runs end, a failed check included, before anything is cleared away.
        int wrote = 0, refused = 0;
        {
            const fixtures::KilledAtEnd stop(attacker);
            const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(3);
            for (int run = 0; run < 60 && std::chrono::steady_clock::now() < end; ++run) {
                const Ending ending =
                    runToEnd(patch(dir + "/out.exe", run % 2 == 0, rootVictim ? std::nullopt : std::optional(victim)));
                if (ending.status == 0) {
                    ++wrote;
                } else {
                    ++refused;
                    EXPECT_EQ(ending.status, outputProblem) << ending.err;
                    expectOneLine(ending.err, {"out.exe"});
                }
                ASSERT_EQ(ownedOf(secret), (Owned{Bytes(9, 0x22), victim, 0600})) << "run " << run;
                ASSERT_EQ(std::distance(fs::directory_iterator(folder.file("private")), fs::directory_iterator{}), 1)
                    << "run " << run << " left a file in the victim's folder";
            }
        }
        std::printf("%s: %d runs wrote into the attacker's folder, %d were refused\n",
                    rootVictim ? "root" : "user", wrote, refused);
        fs::remove_all(folder.file("shared/dir"));
        fs::remove_all(folder.file("shared/swap"));
        fs::remove_all(folder.file("private"));
    }
}

}  // namespace
}  // namespace c3ws::faults
