// Reads and writes through symbolic links that another user of the machine
// could have planted. A link is followed only when it belongs to the user who
// runs the program or to root, on the last name of the path and on the way to
// it alike, for the input as for the output; otherwise the read or write is
// refused, names the link and what it points to, and writes nothing. Where the
// folder lies and what kind it is do not matter: only who could have put the
// link there. The kernel's protected_symlinks rule, switched on, refuses a
// subset of these (only in sticky world-writable folders, only last names):
// wherever it refuses, so must the program.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "platform/system.h"
#include "tests/fixtures/fixtures.h"
#include "tests/system/other_users_fixture.h"

namespace c3ws::sys {
namespace {

using fixtures::TemporaryFolder;
using testing::OtherUsers;
namespace fs = std::filesystem;

using testing::Who;

struct Case {
    const char* name;
    Who folderOwner;   // of the folder the link lies in
    mode_t folderMode;
    Who linkOwner;
    Who writer;
    bool onTheWay;     // the link is a folder on the way, not the last name
    bool followed;
};

constexpr Case cases[] = {
    {"another user's link in a sticky world-writable folder, root writing", Who::root, 01777, Who::attacker,
     Who::root, false, false},
    {"another user's link there, an ordinary user writing", Who::root, 01777, Who::attacker, Who::victim, false,
     false},
    {"another user's link to a folder on the way, root writing", Who::root, 01777, Who::attacker, Who::root, true,
     false},
    {"another user's link to a folder on the way, an ordinary user writing", Who::root, 01777, Who::attacker,
     Who::victim, true, false},
    {"root's own link there", Who::root, 01777, Who::root, Who::root, false, true},
    {"the ordinary user's own link there", Who::root, 01777, Who::victim, Who::victim, true, true},
    {"root's link, an ordinary user writing", Who::root, 01777, Who::root, Who::victim, false, true},
    // Where the kernel's rule stops: it trusts these, the program does not.
    {"a link of the shared folder's owner", Who::attacker, 01777, Who::attacker, Who::root, false, false},
    {"world-writable but not sticky", Who::root, 0777, Who::attacker, Who::root, true, false},
    {"sticky but not world-writable", Who::root, 01775, Who::attacker, Who::root, false, false},
    {"a game folder its group may write (setgid, not sticky)", Who::root, 02775, Who::attacker, Who::root, false,
     false},
    {"the same, on the way", Who::root, 02775, Who::attacker, Who::victim, true, false},
    {"another user's link in that user's own folder", Who::attacker, 0755, Who::attacker, Who::victim, false,
     false},
    {"root's link in another user's folder", Who::attacker, 0755, Who::root, Who::victim, true, true},
};

class Links : public testing::AsOtherUsers {
protected:
    // private/config, the writer's own file in the writer's own closed folder,
    // and shared/LINK pointing to it (or to private, on the way).
    std::string plant(const Case& c) const {
        const uid_t writer = uidOf(c.writer);
        const std::string privateFolder = folder.file("private");
        fs::create_directory(privateFolder);
        fixtures::writeFile(privateFolder + "/config", Bytes{'o', 'l', 'd'});
        EXPECT_EQ(::chown(privateFolder.c_str(), writer, writer), 0);
        EXPECT_EQ(::chmod(privateFolder.c_str(), 0700), 0);
        EXPECT_EQ(::chown((privateFolder + "/config").c_str(), writer, writer), 0);
        EXPECT_EQ(::chmod((privateFolder + "/config").c_str(), 0600), 0);

        const std::string shared = folder.file("shared");
        fs::create_directory(shared);
        EXPECT_EQ(::chown(shared.c_str(), uidOf(c.folderOwner), uidOf(c.folderOwner)), 0);
        EXPECT_EQ(::chmod(shared.c_str(), c.folderMode), 0);
        const std::string link = shared + (c.onTheWay ? "/dir" : "/out.exe");
        fs::create_symlink(c.onTheWay ? privateFolder : privateFolder + "/config", link);
        EXPECT_EQ(::lchown(link.c_str(), uidOf(c.linkOwner), uidOf(c.linkOwner)), 0);
        return c.onTheWay ? shared + "/dir/config" : link;
    }
};

TEST_F(Links, FollowedOnlyWhenTheWritersOrRoots) {
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = plant(c);
        const std::string config = folder.file("private/config");

        // The input, under the same rule: read only through a link that is followed.
        const int readError = testing::runAs(uidOf(c.writer), [&] {
            const FileRead read = readWholeFile(path);
            if (read.error == FileError::unsafeLink && (!read.link || read.link->pointsTo.empty())) return 100;
            return static_cast<int>(read.error);
        });
        EXPECT_EQ(readError, static_cast<int>(c.followed ? FileError::none : FileError::unsafeLink)) << "reading";

        for (const IfExists ifExists : {IfExists::refuse, IfExists::replace}) {
            const int error = testing::runAs(uidOf(c.writer), [&] {
                return static_cast<int>(replaceWholeFile(path, Bytes{'n', 'e', 'w'}, ifExists).error);
            });
            if (c.followed) {
                const FileError expected = ifExists == IfExists::refuse ? FileError::exists : FileError::none;
                EXPECT_EQ(error, static_cast<int>(expected));
            } else {
                EXPECT_EQ(error, static_cast<int>(FileError::unsafeLink));
            }
        }
        const Bytes expected = c.followed ? Bytes{'n', 'e', 'w'} : Bytes{'o', 'l', 'd'};
        EXPECT_EQ(fixtures::readFile(config), expected);
        struct stat info {};
        ASSERT_EQ(::stat(config.c_str(), &info), 0);
        EXPECT_EQ(info.st_uid, uidOf(c.writer)) << "a replaced file stays its owner's";
        EXPECT_EQ(info.st_mode & 07777, 0600u);
        EXPECT_TRUE(fixtures::writeLeftovers(folder.path()).empty());

        testing::KernelLinkRule rule;
        if (rule.on() && !c.onTheWay) {
            const int opened = testing::runAs(uidOf(c.writer), [&] {
                const int fd = ::open(path.c_str(), O_RDONLY);
                if (fd >= 0) ::close(fd);
                return fd >= 0 ? 1 : 0;
            });
            if (opened == 0) {
                EXPECT_FALSE(c.followed) << "the kernel refuses a link the program follows";
            }
        }
        fs::remove_all(folder.file("shared"));
        fs::remove_all(folder.file("private"));
    }
}

// In a user namespace, every id it does not map reads as the overflow id: under
// unshare -U the caller's own id as well, so another user's link looked like
// the caller's; under unshare -r root's links looked like a user "nobody"'s. A
// link of that id is never the caller's nor root's, and where the id is no
// real user here the refusal says that its owner is not mapped, naming no one.
TEST_F(Links, AnUnmappedOwnerIsNeverTheCallerNorRoot) {
    using testing::UserNamespace;
    enum Outcome { followed, othersLink, unmappedOwner, anythingElse };
    struct Case {
        const char* name;
        UserNamespace space;
        uid_t runner;
        uid_t linkOwner;  // as this namespace sees it
        Outcome outcome;
    };
    const uid_t overflow = 65534;
    const Case cases[] = {
        {"unshare -U: another user's link, which reads as the caller's own id", UserNamespace::unmapped,
         users.victim, users.attacker, unmappedOwner},
        {"unshare -U as root: another user's link", UserNamespace::unmapped, 0, users.attacker, unmappedOwner},
        {"unshare -U: root's link", UserNamespace::unmapped, users.victim, 0, unmappedOwner},
        {"unshare -r: root's link, which reads as the overflow id", UserNamespace::selfAsRoot, users.victim, 0,
         unmappedOwner},
        {"unshare -r: another user's link", UserNamespace::selfAsRoot, users.victim, users.attacker, unmappedOwner},
        {"unshare -r: the caller's own link, root inside", UserNamespace::selfAsRoot, users.victim, users.victim,
         followed},
        {"no namespace: a link of the overflow id, the caller running as that id", UserNamespace::same, overflow,
         overflow, othersLink},
        {"no namespace: the caller's own link", UserNamespace::same, users.victim, users.victim, followed},
    };
    ASSERT_EQ(std::to_string(overflow), [] {
        std::string id;
        std::ifstream("/proc/sys/kernel/overflowuid") >> id;
        return id;
    }()) << "the cases take the kernel's default overflow id";
    const auto outcomeOf = [](FileError error, const std::optional<RefusedLink>& link) {
        if (error == FileError::none) return followed;
        if (error != FileError::unsafeLink || !link) return anythingElse;
        if (link->why == LinkRefusal::othersLink && !link->owner.empty()) return othersLink;
        if (link->why == LinkRefusal::unmappedOwner && link->owner.empty()) return unmappedOwner;
        return anythingElse;
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string privateFolder = folder.file("private");
        fs::create_directory(privateFolder);
        const std::string config = privateFolder + "/config";
        fixtures::writeFile(config, Bytes{'o', 'l', 'd'});
        for (const std::string& path : {privateFolder, config}) ASSERT_EQ(::chown(path.c_str(), c.runner, c.runner), 0);
        ASSERT_EQ(::chmod(privateFolder.c_str(), 0700), 0);
        ASSERT_EQ(::chmod(config.c_str(), 0600), 0);
        const std::string shared = folder.file("shared");
        fs::create_directory(shared);
        ASSERT_EQ(::chmod(shared.c_str(), 01777), 0);
        const std::string link = shared + "/out.exe";
        fs::create_symlink(config, link);
        ASSERT_EQ(::lchown(link.c_str(), c.linkOwner, c.linkOwner), 0);

        const int read = testing::runInNamespace(c.runner, c.space, [&] {
            const FileRead result = readWholeFile(link);
            return static_cast<int>(outcomeOf(result.error, result.link));
        });
        if (read == testing::noNamespace) GTEST_SKIP() << "the kernel makes no user namespace here";
        EXPECT_EQ(read, c.outcome) << "reading";
        const int written = testing::runInNamespace(c.runner, c.space, [&] {
            const WriteResult result = replaceWholeFile(link, Bytes{'n', 'e', 'w'});
            return static_cast<int>(outcomeOf(result.error, result.link));
        });
        EXPECT_EQ(written, c.outcome) << "writing";
        const Bytes expected = c.outcome == followed ? Bytes{'n', 'e', 'w'} : Bytes{'o', 'l', 'd'};
        EXPECT_EQ(fixtures::readFile(config), expected);
        EXPECT_TRUE(fixtures::writeLeftovers(folder.path()).empty());
        fs::remove_all(shared);
        fs::remove_all(privateFolder);
    }
}

// The refusal names the link as reached, what is written in it and whose it is,
// for the message, reading as writing; a relative link's text stands as written.
TEST_F(Links, RefusalNamesTheLinkAndWhereItPoints) {
    const std::string shared = folder.file("shared");
    fs::create_directory(shared);
    ::chmod(shared.c_str(), 01777);
    fs::create_directory(folder.file("private"));
    fixtures::writeFile(folder.file("private/config"), Bytes{1});
    fs::create_directory_symlink("../private", shared + "/dir");
    ASSERT_EQ(::lchown((shared + "/dir").c_str(), users.attacker, users.attacker), 0);

    for (const std::string& path : {shared + "/dir/config", shared + "/./dir/config"}) {
        SCOPED_TRACE(path);
        const WriteResult result = replaceWholeFile(path, Bytes{2});
        EXPECT_EQ(result.error, FileError::unsafeLink);
        ASSERT_TRUE(result.link.has_value());
        EXPECT_EQ(fs::path(result.link->path).lexically_normal(), fs::path(shared + "/dir"));
        EXPECT_EQ(result.link->pointsTo, "../private");
        EXPECT_EQ(result.link->owner, "uid " + std::to_string(users.attacker)) << "an id no account has";
        EXPECT_EQ(checkTarget(path, IfExists::replace).error, FileError::unsafeLink);

        const FileRead read = readWholeFile(path);
        EXPECT_EQ(read.error, FileError::unsafeLink);
        ASSERT_TRUE(read.link.has_value());
        EXPECT_EQ(fs::path(read.link->path).lexically_normal(), fs::path(shared + "/dir"));
        EXPECT_EQ(read.link->pointsTo, "../private");
        EXPECT_TRUE(read.bytes.empty());
    }
    EXPECT_EQ(fixtures::readFile(folder.file("private/config")), Bytes{1});
}

// Links that lead nowhere good are told apart from a missing file.
TEST(LinkLoops, AreReportedAsSuch) {
    const TemporaryFolder folder;
    fs::create_symlink("b", folder.file("a"));
    fs::create_symlink("a", folder.file("b"));
    fs::create_symlink("self/out.exe", folder.file("self"));
    for (const char* name : {"a", "self/out.exe"}) {
        SCOPED_TRACE(name);
        EXPECT_EQ(replaceWholeFile(folder.file(name), Bytes{1}).error, FileError::linkLoop);
    }
    EXPECT_TRUE(fs::is_symlink(folder.file("a")));
    EXPECT_TRUE(fixtures::writeLeftovers(folder.path()).empty());
}

TEST(LongNames, AreReportedAsSuch) {
    const TemporaryFolder folder;
    EXPECT_EQ(replaceWholeFile(folder.file(std::string(256, 'n')), Bytes{1}).error, FileError::nameTooLong);
    EXPECT_EQ(replaceWholeFile(folder.file(std::string(255, 'n')), Bytes{1}).error, FileError::none);
}

}  // namespace
}  // namespace c3ws::sys
