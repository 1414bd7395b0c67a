// What proves the bytes of a whole-file read one state of the file. A writer
// that ignores locks can change a file while it is read, and one that writes
// through a shared mapping moves no time stamp after its first write: the
// size and change time alone let a page half old, half new through.
//
// Where the kernel grants it, a read lease does: it cannot be taken while any
// process has the file open for writing (a writable shared mapping included),
// and an open for writing or a truncation while it is held breaks it, and
// waits until it is let go. The lease needs the caller to own the file (or
// CAP_LEASE, which root has) and a file system that keeps leases (NFSv3 does
// not). Elsewhere the file is read a second time and the two reads compared,
// and so it is under a lease on a file system whose files others may write
// without this kernel's knowing (FUSE, 9p, CephFS). The comparison sees a
// change made during either read or between them, unless the file holds
// again, when the second read reaches them, the very bytes the first one
// found. A writer stopped halfway leaves a page half old, half new that holds
// still: two reads agree on it, and no reader tells it from a file written
// that way; only the lease, refused while anyone may write, keeps that out.
#pragma once

#include <cstdint>
#include <span>

#include "platform/system.h"

namespace c3ws::sys {

class ReadGuard {
public:
    // Before the first byte is read from fd (open read-only, blocking).
    // FileError::inUse where another process has the file open for writing.
    FileError begin(int fd);
    // After the last byte: none where the bytes are one state of the file,
    // inputChanged where they may not be.
    FileError end(std::span<const std::uint8_t> bytes);
    ~ReadGuard();

    ReadGuard() = default;
    ReadGuard(const ReadGuard&) = delete;
    ReadGuard& operator=(const ReadGuard&) = delete;

private:
    int fd_ = -1;
    bool leased_ = false;
};

}  // namespace c3ws::sys
