#include "platform/posix/read_guard.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/vfs.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <memory>
#include <string>

#include "platform/posix/descriptor.h"
#include "platform/posix/errors.h"

namespace c3ws::sys {
namespace {

// Sent when the lease is broken. SIGIO, the default, ends the process; SIGURG
// is ignored unless a program asks for it, and the break is read back anyway.
constexpr int breakSignal = SIGURG;

constexpr std::size_t chunk = std::size_t{64} << 10;

// File systems whose files others may write without this kernel's knowing:
// through the folder a FUSE file system serves (or its server's other
// clients), or from another machine (9p, CephFS). A lease taken here sees
// only the writers of this kernel's own mount.
constexpr unsigned long fuseMagic = 0x65735546;
constexpr unsigned long v9fsMagic = 0x01021997;
constexpr unsigned long cephMagic = 0x00c36400;

bool writtenBeneath(int fd) {
    struct statfs info {};
    if (::fstatfs(fd, &info) != 0) return true;
    const auto type = static_cast<unsigned long>(info.f_type);
    return type == fuseMagic || type == v9fsMagic || type == cephMagic;
}

// The file read again from its start: the same bytes, and nothing after them.
// Through a fresh open of the very file where /proc allows: FUSE serves a
// descriptor's reads from the pages it cached, and drops them on an open.
FileError secondReadAgrees(int first, std::span<const std::uint8_t> bytes) {
    const std::string self = "/proc/self/fd/" + std::to_string(first);
    const Descriptor reopened(::open(self.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK));
    const int fd = reopened.valid() ? reopened.get() : first;
    const auto buffer = std::make_unique<std::uint8_t[]>(chunk);
    std::size_t at = 0;
    for (;;) {
        const std::size_t wanted = at < bytes.size() ? std::min(chunk, bytes.size() - at) : 1;
        const ssize_t n = ::pread(fd, buffer.get(), wanted, static_cast<off_t>(at));
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return errorFrom(errno);
        if (at == bytes.size()) return n == 0 ? FileError::none : FileError::inputChanged;  // grown
        if (n == 0) return FileError::inputChanged;  // shrunk
        if (std::memcmp(buffer.get(), bytes.data() + at, static_cast<std::size_t>(n)) != 0) {
            return FileError::inputChanged;
        }
        at += static_cast<std::size_t>(n);
    }
}

}  // namespace

FileError ReadGuard::begin(int fd) {
    fd_ = fd;
    if (::fcntl(fd, F_SETSIG, breakSignal) == 0 && ::fcntl(fd, F_SETLEASE, F_RDLCK) == 0) {
        leased_ = true;
        return FileError::none;
    }
    // EAGAIN: open for writing somewhere, perhaps mapped; no read can tell
    // what state of the file it saw. Anything else: no lease here.
    return errno == EAGAIN ? FileError::inUse : FileError::none;
}

FileError ReadGuard::end(std::span<const std::uint8_t> bytes) {
    if (!leased_) return secondReadAgrees(fd_, bytes);
    // A break in progress reads as the lease it is being broken to.
    const bool held = ::fcntl(fd_, F_GETLEASE) == F_RDLCK;
    ::fcntl(fd_, F_SETLEASE, F_UNLCK);
    leased_ = false;
    if (!held) return FileError::inputChanged;
    return writtenBeneath(fd_) ? secondReadAgrees(fd_, bytes) : FileError::none;
}

ReadGuard::~ReadGuard() {
    // Let a writer waiting on the lease go at once, not when the file is closed.
    if (leased_) ::fcntl(fd_, F_SETLEASE, F_UNLCK);
}

}  // namespace c3ws::sys
