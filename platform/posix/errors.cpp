/*
 * Translates what the system reports into the file layer's FileError. errorFrom maps an errno
 * value, with several codes sharing one word, and kindOf names the kind of a directory entry that
 * is not a regular file.
 */
#include "platform/posix/errors.h"

#include <sys/stat.h>

#include <cerrno>

namespace c3ws::sys {

// 0 gives none, so a step's result can be passed straight through; any code not listed gives
// other.
FileError errorFrom(int code) {
    switch (code) {
        case 0: return FileError::none;
        // ENOTDIR counts as not found: a part of the path that is not a folder means the file is
        // not there.
        case ENOENT:
        case ENOTDIR: return FileError::notFound;
        case EISDIR: return FileError::isFolder;
        case EACCES:
        case EPERM: return FileError::accessDenied;
        case EROFS: return FileError::readOnlyDrive;
        case ETXTBSY:
        case EBUSY: return FileError::inUse;
        case ENOSPC: return FileError::diskFull;
        case EDQUOT: return FileError::quotaExceeded;
        case EFBIG:
        case ENOMEM: return FileError::tooLarge;
        case EEXIST: return FileError::exists;
        case ENAMETOOLONG: return FileError::nameTooLong;
        case ELOOP: return FileError::linkLoop;
        case EXDEV: return FileError::mountPoint;
        case EMLINK: return FileError::tooManyLinks;
        default: return FileError::other;
    }
}

FileError kindOf(mode_t mode) {
    if (S_ISREG(mode)) return FileError::none;
    if (S_ISDIR(mode)) return FileError::isFolder;
    if (S_ISFIFO(mode)) return FileError::isPipe;
    if (S_ISCHR(mode) || S_ISBLK(mode)) return FileError::isDevice;
    if (S_ISSOCK(mode)) return FileError::isSocket;
    // Anything else, such as a symbolic link that was not followed, gives other.
    return FileError::other;
}

}  // namespace c3ws::sys
