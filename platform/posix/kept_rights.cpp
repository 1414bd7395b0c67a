#include "platform/posix/kept_rights.h"

#include <sys/xattr.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <string>

namespace c3ws::sys {
namespace {

constexpr const char* accessAcl = "system.posix_acl_access";

// The kernel's form of an ACL: a 4-byte version, then 8-byte entries of a
// 16-bit tag, 16-bit permissions and 32-bit id, little-endian.
constexpr std::size_t aclHeader = 4;
constexpr std::size_t aclEntry = 8;
constexpr unsigned tagGroupObject = 0x04;
constexpr unsigned tagMask = 0x10;
constexpr unsigned tagOther = 0x20;

bool noAclHere(int code) { return code == ENODATA || code == ENOTSUP || code == EOPNOTSUPP; }

// The permissions of the ACL's first entry of that tag; nothing where it has none.
std::optional<unsigned> entryOf(const std::string& acl, unsigned wanted) {
    for (std::size_t at = aclHeader; at + aclEntry <= acl.size(); at += aclEntry) {
        const auto byte = [&](std::size_t i) { return static_cast<unsigned>(static_cast<unsigned char>(acl[at + i])); };
        if ((byte(0) | byte(1) << 8) == wanted) return (byte(2) | byte(3) << 8) & 07;
    }
    return std::nullopt;
}

// The ACL with its owning group's entry cut to what all others may: the entry
// is meant for a group the file no longer has.
std::string withGroupNarrowed(std::string acl) {
    const unsigned others = entryOf(acl, tagOther).value_or(0);
    for (std::size_t at = aclHeader; at + aclEntry <= acl.size(); at += aclEntry) {
        const unsigned tag = static_cast<unsigned char>(acl[at]) | static_cast<unsigned char>(acl[at + 1]) << 8;
        if (tag == tagGroupObject) acl[at + 2] = static_cast<char>(static_cast<unsigned char>(acl[at + 2]) & others);
    }
    return acl;
}

// The mode's group bits for an ACL set on the file: the mask where it has one,
// else the owning group's entry.
mode_t groupClassOf(const std::string& acl) {
    const std::optional<unsigned> mask = entryOf(acl, tagMask);
    return static_cast<mode_t>((mask ? *mask : entryOf(acl, tagGroupObject).value_or(0)) << 3);
}

mode_t withGroupBits(mode_t mode, mode_t group) { return (mode & ~static_cast<mode_t>(S_IRWXG)) | group; }

// The group bits of a mode cut to what all others may.
mode_t groupNarrowed(mode_t mode) { return withGroupBits(mode, mode & ((mode & S_IRWXO) << 3)); }

// The access ACL of the file open or held (O_PATH) by fd; nothing where it has
// none. failure is errno where it could not be read, else 0.
std::optional<std::string> readAcl(int fd, int& failure) {
    const std::string self = "/proc/self/fd/" + std::to_string(fd);
    // fgetxattr takes no O_PATH descriptor; /proc resolves one to its file.
    bool throughProc = false;
    const auto get = [&](char* value, std::size_t size) {
        if (!throughProc) {
            const ssize_t n = ::fgetxattr(fd, accessAcl, value, size);
            if (n >= 0 || errno != EBADF) return n;
            throughProc = true;
        }
        return ::getxattr(self.c_str(), accessAcl, value, size);
    };
    std::string value;
    for (;;) {
        const ssize_t size = get(nullptr, 0);
        if (size < 0) break;
        value.resize(static_cast<std::size_t>(size));
        const ssize_t n = get(value.data(), value.size());
        if (n >= 0) {
            value.resize(static_cast<std::size_t>(n));
            failure = 0;
            return value;
        }
        if (errno != ERANGE) break;  // ERANGE: it grew since it was measured
    }
    failure = noAclHere(errno) ? 0 : errno;
    return std::nullopt;
}

}  // namespace

mode_t groupBitsOfAcl(const std::string& acl) {
    const unsigned group = entryOf(acl, tagGroupObject).value_or(0);
    const unsigned mask = entryOf(acl, tagMask).value_or(07);
    return static_cast<mode_t>((group & mask) << 3);
}

int KeptRights::readFrom(int entry, const struct stat& info) {
    info_ = info;
    int failure = 0;
    acl_ = readAcl(entry, failure);
    return failure;
}

int KeptRights::passOn(int file) const {
    const struct stat& old = info_;
    // A build is new content: like a file capability, a set-id bit of the file
    // it replaces must not make it run with the rights of that file's owner.
    mode_t mode = old.st_mode & 07777 & ~static_cast<mode_t>(S_ISUID | S_ISGID);

    struct stat made {};
    if (::fstat(file, &made) != 0) return errno;
    bool groupKept = made.st_gid == old.st_gid;
    if (made.st_uid != old.st_uid || !groupKept) {
        // Only root may give a file away; a member of the file's group keeps the
        // group. Neither kept: the file stays the writer's, in the writer's group.
        if (::fchown(file, old.st_uid, old.st_gid) == 0 || ::fchown(file, static_cast<uid_t>(-1), old.st_gid) == 0) {
            groupKept = true;
        }
    }

    std::optional<std::string> acl = acl_;
    if (acl && !groupKept) acl = withGroupNarrowed(*acl);
    const bool aclCarried = acl && ::fsetxattr(file, accessAcl, acl->data(), acl->size(), 0) == 0;
    if (aclCarried) {
        mode = withGroupBits(mode, groupClassOf(*acl));
    } else {
        // Named users and groups lose their access; the group keeps its own.
        if (acl) {
            mode = withGroupBits(mode, groupBitsOfAcl(*acl));
        } else if (!groupKept) {
            mode = groupNarrowed(mode);
        }
        // An ACL the folder's default gave the new file must not stay either:
        // the mode below would open its named entries up to the group bits.
        if (::fremovexattr(file, accessAcl) != 0 && !noAclHere(errno)) return errno;
    }
    // The mode comes last: writing and a change of owner both drop setuid.
    if (::fchmod(file, mode) != 0) return errno;
    return 0;
}

SourceRights sourceRightsOf(int fd, const struct stat& info) {
    SourceRights rights;
    rights.permissions = static_cast<std::uint32_t>(info.st_mode & 0777);
    rights.group = static_cast<std::uint32_t>(info.st_gid);
    int failure = 0;
    rights.acl = readAcl(fd, failure);
    // Who else may read it is unknown: only its owner may read the copy.
    if (failure != 0) rights.permissions &= S_IRWXU;
    return rights;
}

int giveNewFileRights(int file, const SourceRights& source) {
    struct stat made {};
    if (::fstat(file, &made) != 0) return errno;
    const bool groupKept = !source.group || made.st_gid == static_cast<gid_t>(*source.group);

    if (source.acl) {
        const std::string acl = groupKept ? *source.acl : withGroupNarrowed(*source.acl);
        if (::fsetxattr(file, accessAcl, acl.data(), acl.size(), 0) == 0) return 0;
        if (!noAclHere(errno)) return errno;
        // Nowhere to say which others the input let in: none are.
        return ::fchmod(file, made.st_mode & S_IRWXU) == 0 ? 0 : errno;
    }
    // A default ACL of the folder gave the file named entries, which the group
    // bits (its mask) open up: they are no group of the input's either.
    const bool folderAcl = ::fgetxattr(file, accessAcl, nullptr, 0) >= 0;
    if (groupKept && !folderAcl) return 0;
    const mode_t allowed = groupNarrowed(static_cast<mode_t>(source.permissions) & 0777) & S_IRWXG;
    const mode_t mode = made.st_mode & 0777;
    if ((mode & S_IRWXG & ~allowed) == 0) return 0;
    return ::fchmod(file, withGroupBits(mode, mode & allowed)) == 0 ? 0 : errno;
}

}  // namespace c3ws::sys
