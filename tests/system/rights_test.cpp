// Rights never grow through a write: a replaced file's access ACL is carried
// over whole; where it cannot be, the group keeps only what its own entry gave
// it (never the mask); a new file has exactly what the folder's default ACL or
// the umask gives a new file; and no other extended attribute, a capability
// least of all, passes to the new content.
#include <fcntl.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cerrno>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <initializer_list>
#include <optional>

#include "platform/posix/kept_rights.h"
#include "platform/system.h"
#include "tests/fixtures/fixtures.h"
#include "tests/system/other_users_fixture.h"

namespace c3ws::sys {
namespace {

using fixtures::TemporaryFolder;
namespace fs = std::filesystem;

constexpr const char* accessAcl = "system.posix_acl_access";
constexpr const char* defaultAcl = "system.posix_acl_default";

enum Tag : std::uint16_t { userObject = 0x01, user = 0x02, groupObject = 0x04, group = 0x08, mask = 0x10, other = 0x20 };
constexpr std::uint32_t noId = 0xFFFFFFFF;

struct AclEntry {
    Tag tag;
    std::uint16_t permissions;
    std::uint32_t id = noId;
};

// The kernel's form of an ACL, written out by hand: version 2, then each entry
// as a 16-bit tag, 16-bit permissions and a 32-bit id, little-endian.
std::string aclBytes(std::initializer_list<AclEntry> entries) {
    std::string bytes{2, 0, 0, 0};
    for (const AclEntry& e : entries) {
        for (const std::uint32_t value : {std::uint32_t{e.tag}, std::uint32_t{e.permissions}}) {
            bytes += static_cast<char>(value & 0xFF);
            bytes += static_cast<char>(value >> 8);
        }
        for (int shift = 0; shift < 32; shift += 8) bytes += static_cast<char>((e.id >> shift) & 0xFF);
    }
    return bytes;
}

std::optional<std::string> attribute(const std::string& path, const char* name) {
    char value[512];
    const ssize_t n = ::getxattr(path.c_str(), name, value, sizeof value);
    if (n < 0) return std::nullopt;
    return std::string(value, static_cast<std::size_t>(n));
}

mode_t modeOf(const std::string& path) {
    struct stat info {};
    EXPECT_EQ(::stat(path.c_str(), &info), 0);
    return info.st_mode & 07777;
}

// A named user with read and write, the owning group with read only, the mask
// with read and write: group bits rw- in the mode, from the mask.
const std::string namedUserAcl = aclBytes({{userObject, 6}, {user, 6, 61234}, {groupObject, 4}, {mask, 6}, {other, 0}});

class Rights : public ::testing::Test {
protected:
    void SetUp() override {
        fixtures::writeFile(folder.file("probe"), {});
        if (::setxattr(folder.file("probe").c_str(), accessAcl, namedUserAcl.data(), namedUserAcl.size(), 0) != 0) {
            GTEST_SKIP() << "no ACLs on this file system: " << std::strerror(errno);
        }
    }
    const TemporaryFolder folder;
};

TEST_F(Rights, ReplacedFileKeepsItsAclWhole) {
    const std::string target = folder.file("c3.exe");
    fixtures::writeFile(target, Bytes(10, 1));
    ASSERT_EQ(::setxattr(target.c_str(), accessAcl, namedUserAcl.data(), namedUserAcl.size(), 0), 0);
    ASSERT_EQ(modeOf(target), 0660u);

    ASSERT_EQ(replaceWholeFile(target, Bytes(20, 2)).error, FileError::none);
    EXPECT_EQ(fixtures::readFile(target), Bytes(20, 2));
    EXPECT_EQ(attribute(target, accessAcl), namedUserAcl);
    EXPECT_EQ(modeOf(target), 0660u);
}

// Without an ACL of its own, a replaced file gets none from the folder's
// default either: the named user there must not gain the old group bits.
TEST_F(Rights, DefaultAclOfTheFolderGivesAReplacedFileNothing) {
    ASSERT_EQ(::setxattr(folder.path().c_str(), defaultAcl, namedUserAcl.data(), namedUserAcl.size(), 0), 0);
    const std::string target = folder.file("c3.exe");
    fixtures::writeFile(target, Bytes(10, 1));
    ASSERT_EQ(::removexattr(target.c_str(), accessAcl), 0);
    ASSERT_EQ(::chmod(target.c_str(), 0640), 0);

    ASSERT_EQ(replaceWholeFile(target, Bytes(20, 2)).error, FileError::none);
    EXPECT_EQ(attribute(target, accessAcl), std::nullopt);
    EXPECT_EQ(modeOf(target), 0640u);
}

// A new file gets what the kernel gives any new file there: the default ACL,
// within the mode a program asks for (0666), whatever the umask.
TEST_F(Rights, NewFileInheritsTheFoldersDefaultAcl) {
    ASSERT_EQ(::setxattr(folder.path().c_str(), defaultAcl, namedUserAcl.data(), namedUserAcl.size(), 0), 0);
    const mode_t previousMask = ::umask(077);
    const int made = ::open(folder.file("made-by-open").c_str(), O_CREAT | O_WRONLY, 0666);
    const WriteResult result = replaceWholeFile(folder.file("new.exe"), Bytes(20, 2), IfExists::refuse);
    ::umask(previousMask);
    ASSERT_GE(made, 0);
    ::close(made);
    ASSERT_EQ(result.error, FileError::none);

    EXPECT_EQ(attribute(folder.file("new.exe"), accessAcl), attribute(folder.file("made-by-open"), accessAcl));
    EXPECT_EQ(modeOf(folder.file("new.exe")), modeOf(folder.file("made-by-open")));
    EXPECT_EQ(modeOf(folder.file("new.exe")), 0660u);
}

// Where an ACL cannot be set on the new file, its group bits are what the
// owning group's own entry allows within the mask, never the mask alone.
TEST(AclGroupBits, ComeFromTheGroupsOwnEntry) {
    struct Case {
        const char* name;
        std::string acl;
        mode_t groupBits;
    };
    const Case cases[] = {
        {"group read, mask read-write", namedUserAcl, 040},
        {"group read-write, mask read", aclBytes({{userObject, 6}, {groupObject, 6}, {group, 7, 50}, {mask, 4}, {other, 0}}),
         040},
        {"group nothing, mask everything", aclBytes({{userObject, 7}, {groupObject, 0}, {mask, 7}, {other, 0}}), 0},
        {"no mask", aclBytes({{userObject, 6}, {groupObject, 5}, {other, 0}}), 050},
    };
    for (const Case& c : cases) EXPECT_EQ(groupBitsOfAcl(c.acl), c.groupBits) << c.name;
}

// A new output is never more readable than its input, by any route. Group
// bits are meant for the input's group: a setgid folder gives the output its
// own group (a hard link to root's 0640 root:shadow file planted as c3.exe in
// a 2775 root:game folder gave a 0640 root:game build), and a default ACL of
// the folder gives named users the group bits. An input's access ACL, which
// may keep out a user the mode lets in, passes on whole; where the file system
// holds no ACL, only the output's owner may read it. Each case asks the kernel
// whether a user the input kept out may open the output.
using NewOutputs = testing::AsOtherUsers;

TEST_F(NewOutputs, AreNeverMoreReadableThanTheirInput) {
    const gid_t inputGroup = users.shared;  // "shadow"
    const gid_t gameGroup = users.attacker;  // the folder's, the attacker's own group
    const uid_t attacker = users.attacker, victim = users.victim;
    enum class Folder { plain, setgid, setgidOfTheInputsGroup, withDefaultAcl, holdingNoAcl };
    struct Case {
        const char* name;
        Folder folder;
        mode_t inputMode;
        std::optional<std::string> inputAcl;
        gid_t outputGroup;
        mode_t outputMode;
        std::optional<std::string> outputAcl;
        uid_t reader;  // a member of the output's group
        bool mayRead;
    };
    const std::string denyingAttacker =
        aclBytes({{userObject, 6}, {user, 0, attacker}, {groupObject, 4}, {mask, 4}, {other, 4}});
    const std::string namingVictim =
        aclBytes({{userObject, 6}, {user, 4, victim}, {groupObject, 4}, {mask, 4}, {other, 0}});
    const Case cases[] = {
        {"setgid folder of another group: the group bits were the input's group's", Folder::setgid, 0640, {},
         gameGroup, 0600, {}, attacker, false},
        {"setgid folder: what all others may, its group may", Folder::setgid, 0644, {}, gameGroup, 0644, {},
         attacker, true},
        {"setgid folder, its group may more than all others", Folder::setgid, 0664, {}, gameGroup, 0644, {},
         attacker, true},
        {"setgid folder of the input's own group", Folder::setgidOfTheInputsGroup, 0640, {}, inputGroup, 0640, {},
         victim, true},
        {"the writer's own group is another", Folder::plain, 0640, {}, 0, 0600, {}, attacker, false},
        {"an access ACL keeps a user out: it passes on", Folder::plain, 0644, denyingAttacker, 0, 0644,
         aclBytes({{userObject, 6}, {user, 0, attacker}, {groupObject, 4}, {mask, 4}, {other, 4}}), attacker,
         false},
        {"an access ACL, setgid folder of another group: the group's entry is cut", Folder::setgid, 0640,
         namingVictim, gameGroup, 0640,
         aclBytes({{userObject, 6}, {user, 4, victim}, {groupObject, 0}, {mask, 4}, {other, 0}}), attacker, false},
        {"an access ACL, on a file system that holds none: its owner only", Folder::holdingNoAcl, 0644,
         denyingAttacker, 0, 0600, {}, attacker, false},
        {"the folder's default ACL names a user: the group bits open it up", Folder::withDefaultAcl, 0640, {}, 0,
         0600, aclBytes({{userObject, 6}, {user, 7, attacker}, {groupObject, 5}, {mask, 0}, {other, 0}}), attacker,
         false},
    };
    const mode_t previousMask = ::umask(022);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string input = folder.file("c3.exe");
        fixtures::writeFile(input, fixtures::pseudoRandomBytes(1000));
        ASSERT_EQ(::chown(input.c_str(), 0, inputGroup), 0);
        ASSERT_EQ(::chmod(input.c_str(), c.inputMode), 0);
        if (c.inputAcl && ::setxattr(input.c_str(), accessAcl, c.inputAcl->data(), c.inputAcl->size(), 0) != 0) {
            GTEST_SKIP() << "no ACLs on this file system: " << std::strerror(errno);
        }
        const std::string game = folder.file("game");
        fs::create_directory(game);
        struct Unmount {
            std::string where;
            void now() {
                if (!where.empty()) ::umount2(where.c_str(), MNT_DETACH);
                where.clear();
            }
            ~Unmount() { now(); }
        } unmount;
        if (c.folder == Folder::holdingNoAcl) {
            // ramfs keeps no extended attribute at all.
            ASSERT_EQ(::mount("ramfs", game.c_str(), "ramfs", 0, nullptr), 0) << std::strerror(errno);
            unmount.where = game;
        }
        const bool setgid = c.folder == Folder::setgid || c.folder == Folder::setgidOfTheInputsGroup;
        ASSERT_EQ(::chown(game.c_str(), 0, c.folder == Folder::setgid ? gameGroup : inputGroup), 0);
        ASSERT_EQ(::chmod(game.c_str(), setgid ? 02775 : 0755), 0);
        if (c.folder == Folder::withDefaultAcl) {
            const std::string folderDefault =
                aclBytes({{userObject, 7}, {user, 7, attacker}, {groupObject, 5}, {mask, 7}, {other, 5}});
            ASSERT_EQ(::setxattr(game.c_str(), defaultAcl, folderDefault.data(), folderDefault.size(), 0), 0);
        }

        const FileRead read = readWholeFile(input);
        ASSERT_EQ(read.error, FileError::none);
        const std::string output = game + "/1920x1080.exe";
        ASSERT_EQ(replaceWholeFile(output, read.bytes, IfExists::refuse, read.rights).error, FileError::none);

        struct stat made {};
        ASSERT_EQ(::stat(output.c_str(), &made), 0);
        EXPECT_EQ(made.st_gid, c.outputGroup);
        EXPECT_EQ(made.st_mode & 07777, c.outputMode) << std::oct << (made.st_mode & 07777);
        EXPECT_EQ(attribute(output, accessAcl), c.outputAcl);
        const int opened = testing::runAsMember(c.reader, c.outputGroup, [&] {
            const int fd = ::open(output.c_str(), O_RDONLY | O_CLOEXEC);
            if (fd >= 0) ::close(fd);
            return fd >= 0 ? 1 : 0;
        });
        EXPECT_EQ(opened, c.mayRead ? 1 : 0) << "a user the input kept out reads the output";
        EXPECT_TRUE(fixtures::writeLeftovers(game).empty());
        unmount.now();
        fs::remove_all(game);
        fs::remove(input);
    }
    ::umask(previousMask);
}

// A replaced file whose group the writer cannot keep takes the writer's own:
// what the old group's bits and ACL entry allowed does not pass to that group.
TEST_F(NewOutputs, AReplacedFilesGroupBitsStayWithItsGroup) {
    const std::string target = folder.file("c3.exe");
    fixtures::writeFile(target, Bytes(10, 1));
    ASSERT_EQ(::chown(target.c_str(), 0, users.shared), 0);
    // The victim may write it through a named entry, and is no member of its group.
    const std::string acl =
        aclBytes({{userObject, 6}, {user, 6, users.victim}, {groupObject, 4}, {mask, 6}, {other, 0}});
    if (::setxattr(target.c_str(), accessAcl, acl.data(), acl.size(), 0) != 0) {
        GTEST_SKIP() << "no ACLs on this file system: " << std::strerror(errno);
    }
    ::chmod(folder.path().c_str(), 0777);
    const int error = testing::runAs(users.victim, [&] {
        return static_cast<int>(replaceWholeFile(target, Bytes(20, 2)).error);
    });
    ASSERT_EQ(error, static_cast<int>(FileError::none));
    struct stat made {};
    ASSERT_EQ(::stat(target.c_str(), &made), 0);
    EXPECT_EQ(made.st_gid, users.victim) << "only a member keeps the group";
    EXPECT_EQ(attribute(target, accessAcl),
              aclBytes({{userObject, 6}, {user, 6, users.victim}, {groupObject, 0}, {mask, 6}, {other, 0}}));
    EXPECT_EQ(made.st_mode & 07777, 0660u);
}

// Extended attributes stay with the old content: a file capability above all
// (a new content must not run with privileges given to the old one).
TEST(OtherAttributes, AreNotCarriedOver) {
    if (::geteuid() != 0) GTEST_SKIP() << "needs root, to give a file a capability (CI runs as root)";
    const TemporaryFolder folder;
    const std::string target = folder.file("c3.exe");
    fixtures::writeFile(target, Bytes(10, 1));
    // Version 2 file capabilities: CAP_NET_BIND_SERVICE permitted.
    const std::string capability{0, 0, 0, 2, 0, 4, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0};
    if (::setxattr(target.c_str(), "security.capability", capability.data(), capability.size(), 0) != 0) {
        GTEST_SKIP() << "no file capabilities here: " << std::strerror(errno);
    }
    ASSERT_EQ(::setxattr(target.c_str(), "user.note", "x", 1, 0), 0);

    ASSERT_EQ(replaceWholeFile(target, Bytes(20, 2)).error, FileError::none);
    EXPECT_EQ(attribute(target, "security.capability"), std::nullopt);
    EXPECT_EQ(attribute(target, "user.note"), std::nullopt);
}

}  // namespace
}  // namespace c3ws::sys
