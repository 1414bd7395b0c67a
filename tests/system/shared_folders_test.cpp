// Writes into folders that several users share. Who could have put a file there
// decides what may happen to it: in a sticky folder that others may write (like
// /tmp), another user's file is not replaced, for root neither, whatever the
// machine's protected_regular setting; a player of a shared group writing over
// the group's c3.exe keeps the group; an append-only or immutable folder, where
// a temporary file could never be taken back, is refused before anything is
// made in it. After every case the folder is checked: content, owner, mode and
// leftovers.
#include <fcntl.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <functional>
#include <thread>

#include "platform/posix/write_seam.h"
#include "platform/system.h"
#include "tests/fixtures/fixtures.h"
#include "tests/system/other_users_fixture.h"

namespace c3ws::sys {
namespace {

using fixtures::TemporaryFolder;
using testing::OtherUsers;
namespace fs = std::filesystem;

using testing::Who;

struct FileState {
    uid_t uid;
    gid_t gid;
    mode_t mode;
};

FileState stateOf(const std::string& path) {
    struct stat info {};
    EXPECT_EQ(::lstat(path.c_str(), &info), 0) << path;
    return {info.st_uid, info.st_gid, info.st_mode & 07777};
}

using SharedFolders = testing::AsOtherUsers;

// protected_regular made whole: in a sticky folder that the group or others may
// write, a file is replaced only when it is the writer's or the folder owner's.
// Another user's file there could be rewritten by that user afterwards, or be a
// hard link the writer must not be steered into.
TEST_F(SharedFolders, AnotherUsersFileInAStickyFolderIsNotReplaced) {
    using testing::UserNamespace;
    struct Case {
        const char* name;
        Who folderOwner;
        mode_t folderMode;
        Who fileOwner;
        Who writer;
        bool replaced;
        UserNamespace space = UserNamespace::same;
    };
    static constexpr Case cases[] = {
        {"root over another user's file in /tmp", Who::root, 01777, Who::attacker, Who::root, false},
        {"a user over another user's file in /tmp", Who::root, 01777, Who::attacker, Who::victim, false},
        {"a sticky folder only the group may write", Who::root, 01770, Who::attacker, Who::root, false},
        {"root over its own file in /tmp", Who::root, 01777, Who::root, Who::root, true},
        {"a user over their own file in /tmp", Who::root, 01777, Who::victim, Who::victim, true},
        {"root over a file of the folder's owner", Who::victim, 01777, Who::victim, Who::root, true},
        {"not sticky: the folder's rights decide", Who::root, 0777, Who::attacker, Who::root, true},
        {"sticky but written by its owner only", Who::root, 01755, Who::attacker, Who::root, true},
        // Without a map every id reads as the overflow id: the file, the folder
        // and the caller alike. Nothing then proves the file the caller's.
        {"unshare -U: another user's file, which reads as the caller's", Who::root, 01777, Who::attacker,
         Who::victim, false, UserNamespace::unmapped},
        {"unshare -U: the caller's own file, which reads as anyone's", Who::root, 01777, Who::victim, Who::victim,
         false, UserNamespace::unmapped},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string shared = folder.file("shared");
        fs::create_directory(shared);
        ASSERT_EQ(::chown(shared.c_str(), uidOf(c.folderOwner), uidOf(c.folderOwner)), 0);
        ASSERT_EQ(::chmod(shared.c_str(), c.folderMode), 0);
        const std::string target = shared + "/out.exe";
        fixtures::writeFile(target, Bytes(20, 0x33));
        ASSERT_EQ(::chown(target.c_str(), uidOf(c.fileOwner), uidOf(c.fileOwner)), 0);
        ASSERT_EQ(::chmod(target.c_str(), 0666), 0);

        // The refusal names whose file it is, where this namespace can name them.
        const std::string owner =
            c.space == UserNamespace::unmapped ? "" : "uid " + std::to_string(uidOf(c.fileOwner));
        const int error = testing::runInNamespace(uidOf(c.writer), c.space, [&] {
            const WriteResult result = replaceWholeFile(target, Bytes(30, 0x44));
            if (result.error == FileError::othersFile && result.owner != owner) return 100;
            return static_cast<int>(result.error);
        });
        if (error == testing::noNamespace) GTEST_SKIP() << "the kernel makes no user namespace here";
        EXPECT_EQ(error, static_cast<int>(c.replaced ? FileError::none : FileError::othersFile));
        EXPECT_EQ(fixtures::readFile(target), c.replaced ? Bytes(30, 0x44) : Bytes(20, 0x33));
        const FileState after = stateOf(target);
        EXPECT_EQ(after.uid, uidOf(c.fileOwner)) << "root keeps the owner; a user replaces their own";
        EXPECT_EQ(after.mode, 0666u);
        EXPECT_TRUE(fixtures::writeLeftovers(shared).empty());
        fs::remove_all(shared);
    }
}

// A player in a shared "games" group writes over root:games c3.exe in a folder
// the group may write. The owner cannot stay root (only root may give a file
// away), but the group stays games, so the rest of the group keeps its access;
// the new file never becomes the player's private group's.
TEST_F(SharedFolders, TheGroupIsKeptWhereTheOwnerCannotBe) {
    const std::string game = folder.file("game");
    fs::create_directory(game);
    ASSERT_EQ(::chown(game.c_str(), 0, users.shared), 0);
    ASSERT_EQ(::chmod(game.c_str(), 0775), 0);  // not setgid: a new file takes the writer's group
    const std::string target = game + "/c3.exe";
    fixtures::writeFile(target, Bytes(20, 0x33));
    ASSERT_EQ(::chown(target.c_str(), 0, users.shared), 0);
    ASSERT_EQ(::chmod(target.c_str(), 0664), 0);

    const int error = testing::runAsMember(users.victim, users.shared, [&] {
        return static_cast<int>(replaceWholeFile(target, Bytes(30, 0x44)).error);
    });
    ASSERT_EQ(error, static_cast<int>(FileError::none));
    EXPECT_EQ(fixtures::readFile(target), Bytes(30, 0x44));
    const FileState after = stateOf(target);
    EXPECT_EQ(after.uid, users.victim);
    EXPECT_EQ(after.gid, users.shared) << "the group's own c3.exe stays the group's";
    EXPECT_EQ(after.mode, 0664u);
    EXPECT_TRUE(fixtures::writeLeftovers(game).empty());
}

constexpr int lockFlags = FS_APPEND_FL | FS_IMMUTABLE_FL;

// Locks a folder with those flags, or unlocks it with none, leaving its other
// flags (extents, an index) as they are; false where the file system has none.
bool setFlags(const std::string& path, int lock) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return false;
    int flags = 0;
    bool set = ::ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0;
    flags = (flags & ~lockFlags) | lock;
    set = set && ::ioctl(fd, FS_IOC_SETFLAGS, &flags) == 0;
    ::close(fd);
    return set;
}

class LockedFolders : public ::testing::Test {
protected:
    void SetUp() override {
        const std::optional<OtherUsers> found = testing::otherUsers();
        if (!found) GTEST_SKIP() << "needs root, to lock a folder (CI runs as root)";
        users = *found;
        ::chmod(folder.path().c_str(), 0755);
        fs::create_directory(locked);
        fixtures::writeFile(locked + "/out.exe", Bytes(20, 0x33));
        ::chmod((locked + "/out.exe").c_str(), 0666);
        if (!setFlags(locked, 0)) GTEST_SKIP() << "no inode flags here: " << std::strerror(errno);
    }
    void TearDown() override {
        seam::writeSeam() = {};
        setFlags(locked, 0);
    }
    // Who writes: root, in a folder it may list; or a member of the folder's
    // group, which may write it but not list it (0730), so that the folder is
    // held as a path only.
    void lockedFolderIs(bool listed) {
        ASSERT_EQ(::chown(locked.c_str(), 0, users.shared), 0);
        ASSERT_EQ(::chmod(locked.c_str(), listed ? 0755 : 0730), 0);
    }
    int asWriter(bool listed, const std::function<int()>& work) {
        return listed ? work() : testing::runAsMember(users.victim, users.shared, work);
    }

    OtherUsers users{};
    const TemporaryFolder folder;
    const std::string locked = folder.file("locked");
};

// chattr +a or +i on the folder: nothing is made in it, a new name or a
// replacement alike, and the refusal says why, also to a writer who may not
// list the folder.
TEST_F(LockedFolders, AreRefusedBeforeAnythingIsMade) {
    struct Case {
        const char* name;
        int flags;
        const char* target;
    };
    static constexpr Case cases[] = {
        {"append-only, replacing", FS_APPEND_FL, "out.exe"},
        {"append-only, a new name", FS_APPEND_FL, "new.exe"},
        {"immutable, replacing", FS_IMMUTABLE_FL, "out.exe"},
        {"immutable, a new name", FS_IMMUTABLE_FL, "new.exe"},
    };
    for (const bool listed : {true, false}) {
        for (const bool named : {false, true}) {
            seam::writeSeam().noUnnamedFiles = named;
            for (const Case& c : cases) {
                SCOPED_TRACE(std::string(c.name) + (named ? ", named temporary file" : "") +
                             (listed ? "" : ", a folder the writer may not list"));
                lockedFolderIs(listed);
                ASSERT_TRUE(setFlags(locked, c.flags));
                const std::string target = locked + "/" + c.target;
                const int checked = asWriter(listed, [&] { return static_cast<int>(checkTarget(target, IfExists::replace).error); });
                EXPECT_EQ(checked, static_cast<int>(FileError::folderLocked));
                const int written = asWriter(listed, [&] {
                    const WriteResult result = replaceWholeFile(target, Bytes(30, 0x44));
                    return result.leftBehind.empty() ? static_cast<int>(result.error) : 100;
                });
                EXPECT_EQ(written, static_cast<int>(FileError::folderLocked)) << "100: a file left behind";
                ASSERT_TRUE(setFlags(locked, 0));
                EXPECT_EQ(fixtures::readFile(locked + "/out.exe"), Bytes(20, 0x33));
                EXPECT_FALSE(fs::exists(locked + "/new.exe"));
                EXPECT_TRUE(fixtures::writeLeftovers(locked).empty());
            }
        }
    }
}

// The folder turns append-only after the checks (root's chattr in the moment
// between naming the temporary file and the rename): the rename fails, and the
// file that cannot be removed is named rather than left unsaid, with the
// folder's lock as the cause, also to a writer who may not list the folder.
TEST_F(LockedFolders, AFolderLockedDuringTheWriteNamesWhatItLeaves) {
    for (const bool listed : {true, false}) {
        SCOPED_TRACE(listed ? "a folder the writer may list" : "a folder the writer may not list");
        lockedFolderIs(listed);
        // The writer, perhaps another user in a child, asks root to lock the
        // folder and waits; it tells what it left through a third pipe.
        int ask[2], done[2], told[2];
        ASSERT_EQ(::pipe(ask), 0);
        ASSERT_EQ(::pipe(done), 0);
        ASSERT_EQ(::pipe(told), 0);
        static int askFd, doneFd;
        askFd = ask[1];
        doneFd = done[0];
        std::thread root([&] {
            char byte = 0;
            if (::read(ask[0], &byte, 1) == 1) setFlags(locked, FS_APPEND_FL);
            (void)::write(done[1], &byte, 1);
        });
        seam::writeSeam().pause = [](seam::Step step) {
            if (step != seam::Step::named) return;
            char byte = 0;
            (void)::write(askFd, &byte, 1);
            (void)::read(doneFd, &byte, 1);
        };
        const int error = asWriter(listed, [&] {
            const WriteResult result = replaceWholeFile(locked + "/out.exe", Bytes(30, 0x44));
            (void)::write(told[1], result.leftBehind.data(), result.leftBehind.size());
            return static_cast<int>(result.error);
        });
        seam::writeSeam().pause = nullptr;
        root.join();
        ::close(told[1]);
        char leftBehind[512] = {};
        (void)::read(told[0], leftBehind, sizeof leftBehind - 1);
        for (const int fd : {ask[0], ask[1], done[0], done[1], told[0]}) ::close(fd);
        ASSERT_TRUE(setFlags(locked, 0));
        EXPECT_EQ(error, static_cast<int>(FileError::folderLocked));
        const std::vector<std::string> left = fixtures::writeLeftovers(locked);
        ASSERT_EQ(left.size(), 1u);
        EXPECT_EQ(fs::path(leftBehind), fs::path(left[0]));
        EXPECT_EQ(fixtures::readFile(locked + "/out.exe"), Bytes(20, 0x33));
        fs::remove(left[0]);
    }
}

}  // namespace
}  // namespace c3ws::sys
