// The whole-file read on POSIX systems: the file found by the same walk as a
// write's target, under the same rule for links, and opened through the folder
// the walk ends on, so that what was checked is what is read.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <memory>
#include <new>

#include "platform/posix/descriptor.h"
#include "platform/posix/errors.h"
#include "platform/posix/held_folder.h"
#include "platform/posix/kept_rights.h"
#include "platform/posix/kernel_files.h"
#include "platform/posix/path_walk.h"
#include "platform/posix/read_guard.h"
#include "platform/posix/write_seam.h"
#include "platform/system.h"

namespace c3ws::sys {

FileRead readWholeFile(const std::string& path, KeepFolder keep) {
    Walked walked = walkPath(path);
    if (walked.error != FileError::none) return FileRead::failure(walked.error, walked.refusedLink);
    if (!walked.entry.valid()) return FileRead::failure(FileError::notFound);
    // Looked at before it is opened: opening a device can already act on it
    // (a tape rewinds), and opening a FIFO waits for a writer.
    if (const FileError kind = kindOf(walked.info.st_mode); kind != FileError::none) return FileRead::failure(kind);
    if (onKernelFileSystem(walked.entry.get())) return FileRead::failure(FileError::notOnDisk);
    seam::pauseAt(seam::Step::found);

    // Non-blocking in case it was swapped for a FIFO since; checked again below.
    Descriptor fd(::openat(walked.folder.get(), walked.name.c_str(),
                           O_RDONLY | O_NOFOLLOW | O_CLOEXEC | O_NOCTTY | O_NONBLOCK));
    if (!fd.valid()) {
        // The walk found a file under the name, no link: a link there now, or
        // nothing, is the input changed, not a loop of links or a missing file;
        // nothing because the folder itself is gone is the folder's doing.
        const int failure = errno;
        struct stat folder {};
        if (failure == ENOENT && ::fstat(walked.folder.get(), &folder) == 0 && folder.st_nlink == 0) {
            return FileRead::failure(FileError::folderMoved);
        }
        if (failure == ELOOP || failure == ENOENT) return FileRead::failure(FileError::inputChanged);
        return FileRead::failure(errorFrom(failure));
    }
    struct stat info {};
    if (::fstat(fd.get(), &info) != 0) return FileRead::failure(errorFrom(errno));
    // Another file under the name since the walk: not the one that was checked.
    if (!sameFile(info, walked.info)) return FileRead::failure(FileError::inputChanged);
    if (static_cast<std::uint64_t>(info.st_size) > largestFileSize) return FileRead::failure(FileError::tooLarge);
    seam::pauseAt(seam::Step::measured);
    const int flags = ::fcntl(fd.get(), F_GETFL);
    if (flags < 0 || ::fcntl(fd.get(), F_SETFL, flags & ~O_NONBLOCK) != 0) return FileRead::failure(errorFrom(errno));

    ReadGuard guard;
    if (const FileError refused = guard.begin(fd.get()); refused != FileError::none) return FileRead::failure(refused);
    FileRead result;
    result.rights = sourceRightsOf(fd.get(), info);
    try {
        result.bytes.resize(static_cast<std::size_t>(info.st_size));
    } catch (const std::bad_alloc&) {
        return FileRead::failure(FileError::tooLarge);
    }
    std::size_t done = 0;
    while (done < result.bytes.size()) {
        const ssize_t n = ::read(fd.get(), result.bytes.data() + done, result.bytes.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return FileRead::failure(errorFrom(errno));
        if (n == 0) return FileRead::failure(FileError::inputChanged);  // it shrank while it was read
        done += static_cast<std::size_t>(n);
    }
    seam::pauseAt(seam::Step::read);
    if (const FileError changed = guard.end(result.bytes); changed != FileError::none) {
        return FileRead::failure(changed);
    }
    // Grown, or written to, between the open and the guard: the bytes are no
    // one state of the file. The change time moves with every write, as tar checks it.
    struct stat after {};
    if (::fstat(fd.get(), &after) != 0) return FileRead::failure(errorFrom(errno));
    if (after.st_size != info.st_size || after.st_ctim.tv_sec != info.st_ctim.tv_sec ||
        after.st_ctim.tv_nsec != info.st_ctim.tv_nsec) {
        return FileRead::failure(FileError::inputChanged);
    }
    if (keep == KeepFolder::yes) {
        result.folder = std::make_shared<HeldFolder>(HeldFolder{std::move(walked.folder), walked.folderPath});
        result.folderShown = walked.folderPath;
        result.throughLink = walked.linkFollowed;
    }
    return result;
}

}  // namespace c3ws::sys
