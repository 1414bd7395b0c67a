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

bool noAclHere(int code) { return code == ENODATA || code == ENOTSUP || code == EOPNOTSUPP; }

// getxattr through the descriptor: /proc resolves an O_PATH descriptor to its file.
std::optional<std::string> readAcl(int entry, int& failure) {
    const std::string self = "/proc/self/fd/" + std::to_string(entry);
    std::string value;
    for (;;) {
        const ssize_t size = ::getxattr(self.c_str(), accessAcl, nullptr, 0);
        if (size < 0) break;
        value.resize(static_cast<std::size_t>(size));
        const ssize_t n = ::getxattr(self.c_str(), accessAcl, value.data(), value.size());
        if (n >= 0) {
            value.resize(static_cast<std::size_t>(n));
            return value;
        }
        if (errno != ERANGE) break;  // ERANGE: it grew since it was measured
    }
    failure = noAclHere(errno) ? 0 : errno;
    return std::nullopt;
}

}  // namespace

mode_t groupBitsOfAcl(const std::string& acl) {
    unsigned group = 0;
    unsigned mask = 07;
    for (std::size_t at = aclHeader; at + aclEntry <= acl.size(); at += aclEntry) {
        const auto byte = [&](std::size_t i) { return static_cast<unsigned>(static_cast<unsigned char>(acl[at + i])); };
        const unsigned tag = byte(0) | byte(1) << 8;
        const unsigned permissions = (byte(2) | byte(3) << 8) & 07;
        if (tag == tagGroupObject) group = permissions;
        if (tag == tagMask) mask = permissions;
    }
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
    mode_t mode = old.st_mode & 07777;

    struct stat made {};
    if (::fstat(file, &made) != 0) return errno;
    if (made.st_uid != old.st_uid || made.st_gid != old.st_gid) {
        // Only root may give a file away; a member of the file's group keeps the group.
        const bool kept = ::fchown(file, old.st_uid, old.st_gid) == 0 ||
                          ::fchown(file, static_cast<uid_t>(-1), old.st_gid) == 0;
        (void)kept;  // neither kept: the file stays the writer's, which grants nobody more
    }
    // A build is new content: like a file capability, a set-id bit of the file
    // it replaces must not make it run with the rights of that file's owner.
    mode &= ~static_cast<mode_t>(S_ISUID | S_ISGID);

    const bool aclCarried =
        acl_ && ::fsetxattr(file, accessAcl, acl_->data(), acl_->size(), 0) == 0;
    if (!aclCarried) {
        // Named users and groups lose their access; the group keeps its own.
        if (acl_) mode = (mode & ~static_cast<mode_t>(S_IRWXG)) | groupBitsOfAcl(*acl_);
        // An ACL the folder's default gave the new file must not stay either:
        // the mode below would open its named entries up to the group bits.
        if (::fremovexattr(file, accessAcl) != 0 && !noAclHere(errno)) return errno;
    }
    // The mode comes last: writing and a change of owner both drop setuid.
    if (::fchmod(file, mode) != 0) return errno;
    return 0;
}

}  // namespace c3ws::sys
