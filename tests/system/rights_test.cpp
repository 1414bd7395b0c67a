// Rights never grow through a write: a replaced file's access ACL is carried
// over whole; where it cannot be, the group keeps only what its own entry gave
// it (never the mask); a new file has exactly what the folder's default ACL or
// the umask gives a new file; and no other extended attribute, a capability
// least of all, passes to the new content.
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cerrno>
#include <cstdint>
#include <cstring>
#include <initializer_list>
#include <optional>

#include "platform/posix/kept_rights.h"
#include "platform/system.h"
#include "tests/fixtures/fixtures.h"

namespace c3ws::sys {
namespace {

using fixtures::TemporaryFolder;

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
