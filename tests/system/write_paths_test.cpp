// The whole-file write on each of its paths: with unnamed temporary files and a
// rename that never replaces (Linux on ext4, tmpfs, btrfs, xfs), with a named
// temporary file (FUSE, network file systems), and with a named one and no
// such rename either (older kernels). Each path must give the same: the content,
// the rights, a refusal without --force, and no file left behind on failure,
// also when another process changes the folder between the steps of the write.
#include <sched.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <regex>

#include "platform/posix/write_seam.h"
#include "platform/system.h"
#include "tests/fixtures/fixtures.h"
#include "tests/system/other_users.h"

namespace c3ws::sys {
namespace {

using fixtures::TemporaryFolder;
using seam::Step;
namespace fs = std::filesystem;

struct WritePath {
    const char* name;
    bool noUnnamedFiles;
    bool noRenameNoReplace;
};

void PrintTo(const WritePath& path, std::ostream* out) { *out << path.name; }

constexpr WritePath writePaths[] = {
    {"unnamed", false, false},
    {"named", true, false},
    {"named, no rename without replacing", true, true},
};

// What the test does at a step of the write, in place of another process.
std::function<void(Step)> atStep;

class WritePaths : public ::testing::TestWithParam<WritePath> {
protected:
    void SetUp() override {
        seam::writeSeam() = {GetParam().noUnnamedFiles, GetParam().noRenameNoReplace,
                             [](Step step) { if (atStep) atStep(step); }};
    }
    void TearDown() override {
        seam::writeSeam() = {};
        atStep = nullptr;
    }
    mode_t modeOf(const std::string& path) const {
        struct stat info {};
        EXPECT_EQ(::stat(path.c_str(), &info), 0);
        return info.st_mode & 07777;
    }

    const TemporaryFolder folder;
    const Bytes content = fixtures::pseudoRandomBytes(70'000, 5);
};

// A new file is made as cp makes a copy: with the permission bits of the input
// it was built from, never a set-id or sticky bit, under the umask. A private
// c3.exe gives a private build.
TEST_P(WritePaths, NewFileTakesItsInputsBitsUnderTheFoldersRights) {
    struct Case {
        std::uint32_t input;
        mode_t umask;
        mode_t made;
    };
    static constexpr Case cases[] = {
        {plainPermissions, 027, 0640}, {0600, 022, 0600}, {0755, 022, 0755}, {0644, 077, 0600},
        {04755, 0, 0755},              {0640, 0, 0640},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << std::oct << c.input << " under " << c.umask);
        fs::remove(folder.file("new.exe"));
        const mode_t previousMask = ::umask(c.umask);
        const WriteResult result = replaceWholeFile(folder.file("new.exe"), content, IfExists::refuse, SourceRights{c.input});
        ::umask(previousMask);
        ASSERT_EQ(result.error, FileError::none);
        EXPECT_EQ(fixtures::readFile(folder.file("new.exe")), content);
        EXPECT_EQ(modeOf(folder.file("new.exe")), c.made);
        EXPECT_TRUE(fixtures::writeLeftovers(folder.path()).empty());
    }
}

TEST_P(WritePaths, ReplacedFileKeepsItsRightsLessSetId) {
    const std::string target = folder.file("c3.exe");
    for (const auto& [mode, kept] : {std::pair{0600u, 0600u}, {0751u, 0751u}, {02755u, 0755u}, {04711u, 0711u}}) {
        SCOPED_TRACE(mode);
        fixtures::writeFile(target, Bytes(100'000, 0xAA));
        ASSERT_EQ(::chmod(target.c_str(), mode), 0);
        // The input's bits are for new files only: a replaced file keeps its own.
        ASSERT_EQ(replaceWholeFile(target, content, IfExists::replace, SourceRights{0600}).error, FileError::none);
        EXPECT_EQ(fixtures::readFile(target), content);
        EXPECT_EQ(modeOf(target), kept);
        EXPECT_TRUE(fixtures::writeLeftovers(folder.path()).empty());
    }
}

TEST_P(WritePaths, WithoutForceAnExistingFileStays) {
    const std::string target = folder.file("out.exe");
    fixtures::writeFile(target, Bytes(10, 1));
    EXPECT_EQ(replaceWholeFile(target, content, IfExists::refuse).error, FileError::exists);
    EXPECT_EQ(fixtures::readFile(target), Bytes(10, 1));
    EXPECT_TRUE(fixtures::writeLeftovers(folder.path()).empty());
}

// Another process creates the target while the bytes are being written: it is
// kept, without --force as "exists" and with --force as a target that changed
// (the checks found no file to replace, so none is replaced).
TEST_P(WritePaths, TargetMadeMeanwhileIsKept) {
    const std::string target = folder.file("out.exe");
    for (const IfExists ifExists : {IfExists::refuse, IfExists::replace}) {
        SCOPED_TRACE(ifExists == IfExists::refuse ? "refuse" : "replace");
        fs::remove(target);
        atStep = [&](Step step) {
            if (step == Step::written) fixtures::writeFile(target, Bytes(10, 2));
        };
        const FileError expected = ifExists == IfExists::refuse ? FileError::exists : FileError::targetChanged;
        EXPECT_EQ(replaceWholeFile(target, content, ifExists).error, expected);
        EXPECT_EQ(fixtures::readFile(target), Bytes(10, 2));
        EXPECT_TRUE(fixtures::writeLeftovers(folder.path()).empty());
    }
}

// The target is swapped for another file right before the rename: the other
// file stays, nothing is replaced, and the run says so.
TEST_P(WritePaths, TargetSwappedBeforeTheRenameIsKept) {
    const std::string target = folder.file("out.exe");
    fixtures::writeFile(target, Bytes(10, 1));
    atStep = [&](Step step) {
        if (step != Step::named) return;
        fixtures::writeFile(folder.file("other"), Bytes(10, 3));
        fs::rename(folder.file("other"), target);
    };
    EXPECT_EQ(replaceWholeFile(target, content).error, FileError::targetChanged);
    EXPECT_EQ(fixtures::readFile(target), Bytes(10, 3));
    EXPECT_TRUE(fixtures::writeLeftovers(folder.path()).empty());
}

// Another run removes this run's temporary file between the steps (it took the
// file for abandoned: another PID namespace's run before names carried it). The
// rename then finds nothing: the run says its own file vanished, not that the
// target is missing, and the target stays as it was.
TEST_P(WritePaths, ATemporaryFileRemovedMeanwhileIsSaidSo) {
    const std::string target = folder.file("out.exe");
    for (const bool replacing : {true, false}) {
        // Without a name, nobody can remove it before it takes the target's.
        if (!replacing && !GetParam().noUnnamedFiles) continue;
        SCOPED_TRACE(replacing ? "replacing" : "a new file");
        if (replacing) {
            fixtures::writeFile(target, Bytes(10, 1));
        } else {
            fs::remove(target);
        }
        atStep = [&](Step step) {
            if (step != (replacing ? Step::named : Step::written)) return;
            for (const std::string& left : fixtures::writeLeftovers(folder.path())) fs::remove(left);
        };
        const WriteResult result = replaceWholeFile(target, content, IfExists::replace);
        atStep = nullptr;
        EXPECT_EQ(result.error, FileError::temporaryGone);
        EXPECT_EQ(result.leftBehind, "");
        if (replacing) {
            EXPECT_EQ(fixtures::readFile(target), Bytes(10, 1));
        } else {
            EXPECT_FALSE(fs::exists(target));
        }
        EXPECT_TRUE(fixtures::writeLeftovers(folder.path()).empty());
    }
}

// A network file system that repeats a request answers with the repeat's
// error once the first did the move: ENOENT for a rename done, EEXIST for a
// link made. The build has the name then: that is a write done, never a
// failure that says nothing was written.
TEST_P(WritePaths, AMoveDoneIsNoFailureWhateverTheCallSays) {
    const std::string target = folder.file("out.exe");
    for (const bool replacing : {true, false}) {
        for (const int answer : {ENOENT, EEXIST}) {
            SCOPED_TRACE(std::string(replacing ? "replacing" : "a new file") + ", " + std::strerror(answer));
            if (replacing) {
                fixtures::writeFile(target, Bytes(10, 1));
            } else {
                fs::remove(target);
            }
            seam::writeSeam().movedYetReports = answer;
            const WriteResult result =
                replaceWholeFile(target, content, replacing ? IfExists::replace : IfExists::refuse);
            seam::writeSeam().movedYetReports = 0;
            EXPECT_EQ(result.error, FileError::none);
            EXPECT_EQ(fixtures::readFile(target), content);
            EXPECT_TRUE(fixtures::writeLeftovers(folder.path()).empty());
        }
    }
}

// The folder is swapped for a link to another folder once it has been checked:
// the write goes on in the folder that was checked, and the other is untouched.
TEST_P(WritePaths, FolderSwappedAfterTheChecksIsNotFollowed) {
    for (const IfExists ifExists : {IfExists::refuse, IfExists::replace}) {
        SCOPED_TRACE(ifExists == IfExists::refuse ? "refuse" : "replace");
        fs::create_directory(folder.file("dir"));
        fs::create_directory(folder.file("elsewhere"));
        if (ifExists == IfExists::replace) {
            fixtures::writeFile(folder.file("dir/out.exe"), Bytes(10, 1));
            fixtures::writeFile(folder.file("elsewhere/out.exe"), Bytes(10, 4));
        }
        atStep = [&](Step step) {
            if (step != Step::checked) return;
            fs::rename(folder.file("dir"), folder.file("dir.moved"));
            fs::create_directory_symlink("elsewhere", folder.file("dir"));
        };
        ASSERT_EQ(replaceWholeFile(folder.file("dir/out.exe"), content, ifExists).error, FileError::none);
        EXPECT_EQ(fixtures::readFile(folder.file("dir.moved/out.exe")), content);
        if (ifExists == IfExists::replace) {
            EXPECT_EQ(fixtures::readFile(folder.file("elsewhere/out.exe")), Bytes(10, 4));
        } else {
            EXPECT_FALSE(fs::exists(folder.file("elsewhere/out.exe")));
        }
        EXPECT_TRUE(fixtures::writeLeftovers(folder.path()).empty());
        for (const char* name : {"dir", "dir.moved", "elsewhere"}) fs::remove_all(folder.file(name));
    }
}

// Killed at the moment its file is most exposed (named, not yet renamed, or
// named while it is written): the target is as it was, and the next write in
// the folder removes what the killed one left.
TEST_P(WritePaths, NextRunRemovesWhatAKilledRunLeft) {
    const std::string target = folder.file("out.exe");
    for (const Step step : {Step::written, Step::named}) {
        SCOPED_TRACE(step == Step::written ? "killed after writing" : "killed after naming");
        if (step == Step::written && !GetParam().noUnnamedFiles) continue;  // no name yet there
        fixtures::writeFile(target, Bytes(10, 1));
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            atStep = [step](Step now) {
                if (now == step) ::raise(SIGKILL);
            };
            (void)replaceWholeFile(target, Bytes(20, 2));
            ::_exit(0);
        }
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        ASSERT_TRUE(WIFSIGNALED(status)) << "the write ran through without stopping";
        EXPECT_EQ(fixtures::readFile(target), Bytes(10, 1));
        ASSERT_EQ(fixtures::writeLeftovers(folder.path()).size(), 1u);

        ASSERT_EQ(replaceWholeFile(folder.file("next.exe"), content).error, FileError::none);
        EXPECT_TRUE(fixtures::writeLeftovers(folder.path()).empty());
    }
}

INSTANTIATE_TEST_SUITE_P(EachPath, WritePaths, ::testing::ValuesIn(writePaths),
                         [](const auto& info) {
                             std::string name = info.param.name;
                             for (char& c : name) {
                                 if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
                             }
                             return name;
                         });

// When a process started, as /proc says: field 22 of its stat line.
unsigned long long startOf(pid_t pid) {
    std::FILE* stat = std::fopen(("/proc/" + std::to_string(pid) + "/stat").c_str(), "r");
    if (stat == nullptr) return 0;
    char line[1024] = {};
    const bool read = std::fgets(line, sizeof line, stat) != nullptr;
    std::fclose(stat);
    if (!read) return 0;
    const char* at = std::strrchr(line, ')');
    unsigned long long start = 0;
    for (int field = 2; at != nullptr && field < 22; ++field) at = std::strchr(at + 1, ' ');
    if (at != nullptr) start = std::strtoull(at + 1, nullptr, 10);
    return start;
}

// The number of a process that has ended.
pid_t goneProcess() {
    const pid_t child = ::fork();
    if (child == 0) ::_exit(0);
    ::waitpid(child, nullptr, 0);
    return child;
}

// The PID namespace this process's numbers belong to, as temporary names carry it.
std::string ownPidNamespace() {
    struct stat info {};
    return ::stat("/proc/self/ns/pid", &info) == 0 ? std::to_string(info.st_ino) : "0";
}

// A 128-bit id of the system as temporary names carry it: lowercase
// hexadecimal, no dashes; "" where there is none.
std::string systemId(const char* path) {
    std::string text;
    std::ifstream(path) >> text;
    std::erase(text, '-');
    return text.size() == 32 ? text : std::string();
}

// This host and this boot, as every run on them names its temporary files.
std::string thisHost() {
    return ".c3widescreen-" + systemId("/etc/machine-id") + "-" + systemId("/proc/sys/kernel/random/boot_id") + "-";
}

// A name of this host, this boot and this PID namespace whose process is gone.
std::string abandonedName() {
    return thisHost() + ownPidNamespace() + "-" + std::to_string(goneProcess()) + "-1-0123456789abcdef";
}

// Only what can be proven abandoned is removed: the pattern, a regular file,
// the same user, made on this host, and either in an earlier boot or by a
// process of this PID namespace that is gone (or whose number a later process
// took). What another host made (a network share) is never judged from here.
TEST(AbandonedTemporaries, OnlyProvenOnesAreRemoved) {
    const TemporaryFolder folder;
    const std::string self = std::to_string(::getpid());
    const std::string selfStart = std::to_string(startOf(::getpid()));
    ASSERT_NE(selfStart, "0") << "no /proc";
    const std::string space = ownPidNamespace() + "-";
    ASSERT_NE(space, "0-") << "no /proc/self/ns";
    const std::string machine = systemId("/etc/machine-id");
    const std::string boot = systemId("/proc/sys/kernel/random/boot_id");
    if (machine.empty()) GTEST_SKIP() << "no /etc/machine-id: no leftover is provably this host's";
    ASSERT_FALSE(boot.empty()) << "no boot id";
    const std::string otherSpace = std::to_string(std::stoull(ownPidNamespace()) + 1) + "-";
    // Another 128-bit id: the first digit changed.
    const auto other = [](std::string id) {
        id[0] = id[0] == 'a' ? 'b' : 'a';
        return id;
    };
    const std::string here = thisHost();
    const std::string earlierBoot = ".c3widescreen-" + machine + "-" + other(boot) + "-";
    const std::string otherHost = ".c3widescreen-" + other(machine) + "-" + boot + "-";
    const std::string otherHostEarlierBoot = ".c3widescreen-" + other(machine) + "-" + other(boot) + "-";
    const std::string initialSpace = "4026531836-";  // the initial PID namespace's inode, on every host
    const std::string gone = std::to_string(goneProcess());
    const std::string live = self + "-" + selfStart;

    struct Case {
        std::string name;
        bool removed;
    };
    const std::string random = "-0123456789abcdef";
    const Case cases[] = {
        {here + space + gone + "-" + selfStart + random, true},
        {here + space + self + "-" + std::to_string(startOf(::getpid()) - 1) + random, true},
        {here + space + live + random, false},  // a live process's file
        // Another PID namespace's number (a container sharing the folder): its
        // process cannot be asked here, whatever this namespace says of that number.
        {here + otherSpace + gone + "-" + selfStart + random, false},
        {here + otherSpace + self + "-" + std::to_string(startOf(::getpid()) - 1) + random, false},
        // An earlier boot of this host: none of its processes runs, whatever the numbers.
        {earlierBoot + space + live + random, true},
        {earlierBoot + initialSpace + live + random, true},
        // Another host sharing the folder: its run may be live, with numbers that
        // mean something else here, in a PID namespace of the same inode number.
        {otherHost + space + gone + "-" + selfStart + random, false},
        {otherHost + initialSpace + gone + "-" + selfStart + random, false},
        {otherHostEarlierBoot + space + gone + "-" + selfStart + random, false},
        // A run that could not tell its host or its boot.
        {".c3widescreen-0-" + boot + "-" + space + gone + "-" + selfStart + random, false},
        {".c3widescreen-" + machine + "-0-" + space + gone + "-" + selfStart + random, false},
        // The names earlier versions gave, without a host and a boot, or without a
        // namespace either: whose they are is unknown.
        {".c3widescreen-" + space + gone + "-" + selfStart + random, false},
        {".c3widescreen-" + gone + "-" + selfStart + random, false},
        {here + space + gone + "-" + selfStart + "-0123456789ABCDEF", false},
        {here + space + gone + "-" + selfStart + "-0123", false},
        {here + space + gone + "-0-6b8b4567", false},
        {".c3widescreen-XXXXXX", false},
        {"c3widescreen-" + machine + "-" + boot + "-" + space + gone + "-" + selfStart + random, false},
    };
    for (const Case& c : cases) fixtures::writeFile(folder.file(c.name), Bytes(3, 1));
    const std::string folderLike = here + space + gone + "-" + selfStart + "-fedcba9876543210";
    fs::create_directory(folder.file(folderLike));

    ASSERT_EQ(replaceWholeFile(folder.file("out.exe"), Bytes(5, 2)).error, FileError::none);
    for (const Case& c : cases) EXPECT_EQ(fs::exists(folder.file(c.name)), !c.removed) << c.name;
    EXPECT_TRUE(fs::is_directory(folder.file(folderLike)));
}

// A run in a container that shares the folder (another PID namespace, with its
// own /proc) is stopped between naming its temporary file and the rename; a run
// here meanwhile must not take that live file for abandoned, whatever its
// number means in this namespace. The container's run then completes.
TEST(AbandonedTemporaries, AnotherPidNamespacesLiveFileIsKept) {
    if (::geteuid() != 0) GTEST_SKIP() << "needs root, to make a PID namespace (CI runs as root)";
    const TemporaryFolder folder;
    const std::string theirs = folder.file("theirs.exe");
    fixtures::writeFile(theirs, Bytes(10, 1));
    int named[2], resume[2];
    ASSERT_EQ(::pipe(named), 0);
    ASSERT_EQ(::pipe(resume), 0);

    const pid_t child = ::fork();
    if (child == 0) {
        if (::unshare(CLONE_NEWPID | CLONE_NEWNS) != 0) ::_exit(200);
        const pid_t inside = ::fork();  // the first process of the new namespace
        if (inside == 0) {
            if (::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0 ||
                ::mount("proc", "/proc", "proc", 0, nullptr) != 0) {
                ::_exit(201);
            }
            const std::string namedFd = std::to_string(named[1]), resumeFd = std::to_string(resume[0]);
            ::execl(C3WS_PAUSED_WRITER, "paused_writer", theirs.c_str(), namedFd.c_str(), resumeFd.c_str(), nullptr);
            ::_exit(203);
        }
        int status = 0;
        ::waitpid(inside, &status, 0);
        ::_exit(WIFEXITED(status) ? WEXITSTATUS(status) : 202);
    }
    ::close(named[1]);
    ::close(resume[0]);
    char byte = 0;
    const bool stopped = ::read(named[0], &byte, 1) == 1;
    const std::vector<std::string> live = fixtures::writeLeftovers(folder.path());

    // This namespace's run in the same folder, while the other's file is live.
    const FileError ours = replaceWholeFile(folder.file("ours.exe"), Bytes(5, 3)).error;
    const std::vector<std::string> after = fixtures::writeLeftovers(folder.path());
    (void)::write(resume[1], &byte, 1);
    ::close(resume[1]);
    ::close(named[0]);
    int status = 0;
    ::waitpid(child, &status, 0);
    const int theirError = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    if (theirError >= 200) GTEST_SKIP() << "cannot make a PID namespace with its own /proc here (" << theirError << ")";

    ASSERT_TRUE(stopped);
    ASSERT_EQ(live.size(), 1u);
    EXPECT_EQ(ours, FileError::none);
    EXPECT_EQ(after, live) << "the other namespace's live file was removed";
    EXPECT_EQ(theirError, static_cast<int>(FileError::none));
    EXPECT_EQ(fixtures::readFile(theirs), Bytes(20, 2));
    EXPECT_TRUE(fixtures::writeLeftovers(folder.path()).empty());
}

// Another user's leftover is not this run's to judge, also in a user namespace
// without a map, where that user's id and the caller's read as the same number.
TEST(AbandonedTemporaries, AnotherUsersAreKept) {
    if (::geteuid() != 0) GTEST_SKIP() << "needs root, to own a file as another user (CI runs as root)";
    for (const testing::UserNamespace space : {testing::UserNamespace::same, testing::UserNamespace::unmapped}) {
        SCOPED_TRACE(space == testing::UserNamespace::same ? "this namespace" : "unshare -U");
        const TemporaryFolder folder;
        const std::string name = abandonedName();
        fixtures::writeFile(folder.file(name), Bytes(3, 1));
        ASSERT_EQ(::chown(folder.file(name).c_str(), 61234, 61234), 0);
        const int error = testing::runInNamespace(0, space, [&] {
            return static_cast<int>(replaceWholeFile(folder.file("out.exe"), Bytes(5, 2)).error);
        });
        if (error == testing::noNamespace) GTEST_SKIP() << "the kernel makes no user namespace here";
        ASSERT_EQ(error, static_cast<int>(FileError::none));
        EXPECT_TRUE(fs::exists(folder.file(name)));
    }
}

// Names a third party cannot guess: this host, its boot, this process's PID
// namespace, its number, when it started, and 64 random bits, new for every
// file; names taken already do not stop a write.
TEST(TemporaryNames, AreUnguessable) {
    const TemporaryFolder folder;
    // Built by appending: GCC 12 at -O3 takes "…" + std::string&& for an overlapping copy.
    std::string expected = "\\";
    expected += thisHost();
    expected += ownPidNamespace() + "-" + std::to_string(::getpid()) + "-" + std::to_string(startOf(::getpid())) +
                "-[0-9a-f]{16}";
    const std::regex pattern(expected);
    std::vector<std::string> seen;
    seam::writeSeam().pause = [](Step step) {
        if (step == Step::named) atStep(step);
    };
    atStep = [&](Step) {
        for (const std::string& path : fixtures::writeLeftovers(folder.path())) {
            const std::string name = fs::path(path).filename().string();
            if (!name.ends_with("-6b8b4567")) seen.push_back(name);
        }
    };
    // What a predictable name would have been: taken in advance.
    for (int serial = 0; serial < 50; ++serial) {
        fixtures::writeFile(folder.file(thisHost() + ownPidNamespace() + "-" + std::to_string(::getpid()) + "-" +
                                        std::to_string(serial) + "-6b8b4567"),
                            {});
    }
    const std::string target = folder.file("out.exe");
    fixtures::writeFile(target, Bytes(1, 0));
    for (int round = 0; round < 3; ++round) ASSERT_EQ(replaceWholeFile(target, Bytes(5, 2)).error, FileError::none);
    seam::writeSeam() = {};
    atStep = nullptr;

    ASSERT_EQ(seen.size(), 3u);
    for (const std::string& name : seen) EXPECT_TRUE(std::regex_match(name, pattern)) << name;
    EXPECT_NE(seen[0], seen[1]);
    EXPECT_NE(seen[1], seen[2]);
}

}  // namespace
}  // namespace c3ws::sys
