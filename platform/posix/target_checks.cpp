#include "platform/posix/target_checks.h"

#include <fcntl.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <string>

#include "platform/posix/errors.h"
#include "platform/posix/file_owner.h"
#include "platform/posix/kernel_files.h"
#include "platform/posix/user_name.h"

namespace c3ws::sys {
namespace {

// A file mounted over the name (a bind mount): a rename cannot replace it.
bool isMountPoint(int entry, int folder) {
    struct statx info {};
    if (::statx(entry, "", AT_EMPTY_PATH | AT_SYMLINK_NOFOLLOW, STATX_BASIC_STATS, &info) == 0 &&
        (info.stx_attributes_mask & STATX_ATTR_MOUNT_ROOT) != 0) {
        return (info.stx_attributes & STATX_ATTR_MOUNT_ROOT) != 0;
    }
    struct stat file {}, parent {};
    return ::fstat(entry, &file) == 0 && ::fstat(folder, &parent) == 0 && file.st_dev != parent.st_dev;
}

// The kernel's protected_regular rule, whatever the machine's setting: in a
// sticky folder that others may write, a file is replaced only when it is the
// caller's or the folder owner's. Another user's file there is theirs to
// rewrite afterwards, whatever the replacement was. An unmapped owner is
// nobody in particular: the same number on the file and the folder proves nothing.
bool mayReplaceIn(const struct stat& file, const struct stat& folder) {
    if ((folder.st_mode & S_ISVTX) == 0 || (folder.st_mode & (S_IWGRP | S_IWOTH)) == 0) return true;
    const OwnerIs owner = whoOwns(file.st_uid);
    if (owner == OwnerIs::unmapped) return false;
    return owner == OwnerIs::caller || file.st_uid == folder.st_uid;
}

// Whether this process may write the very file the walk found: asked of its
// descriptor, not of its name. errno on refusal, else 0.
int writeAccess(int entry) {
    if (::faccessat(entry, "", W_OK, AT_EACCESS | AT_EMPTY_PATH) == 0) return 0;
    if (errno != EINVAL && errno != ENOSYS) return errno;
    // Kernels before 5.8 take no empty path here; /proc leads to the same file.
    const std::string self = "/proc/self/fd/" + std::to_string(entry);
    return ::faccessat(AT_FDCWD, self.c_str(), W_OK, AT_EACCESS) == 0 ? 0 : errno;
}

}  // namespace

WriteResult checkWalkedTarget(const Walked& walked, IfExists ifExists) {
    const auto refused = [](FileError error) { return WriteResult::failure(error); };
    if (walked.error != FileError::none) return WriteResult::failure(walked.error, walked.refusedLink);
    const bool exists = walked.entry.valid();
    if (exists) {
        if (const FileError kind = kindOf(walked.info.st_mode); kind != FileError::none) return refused(kind);
        if (onKernelFileSystem(walked.entry.get())) return refused(FileError::notOnDisk);
    }
    // /dev, /proc, /sys: a name made there is no file, or an order to the kernel.
    if (systemFolder(walked.folder.get())) return refused(FileError::systemFolder);
    // A link to nothing is a name taken as well, for a write that must not replace.
    if ((exists || walked.reachedThroughLink) && ifExists == IfExists::refuse) return refused(FileError::exists);
    // Before anything is made there: a folder that forbids renames would keep
    // the temporary file for good.
    if (folderLocked(walked.folder.get())) return refused(FileError::folderLocked);
    if (!exists) return {};

    if (isMountPoint(walked.entry.get(), walked.folder.get())) return refused(FileError::mountPoint);
    struct stat folder {};
    if (::fstat(walked.folder.get(), &folder) != 0) return refused(errorFrom(errno));
    if (!mayReplaceIn(walked.info, folder)) {
        WriteResult result = refused(FileError::othersFile);
        if (whoOwns(walked.info.st_uid) != OwnerIs::unmapped) result.owner = userName(walked.info.st_uid);
        return result;
    }
    // Read-only means read-only for root too, as on Windows: a file nobody may
    // write, or one this process may not write, is not replaced.
    if ((walked.info.st_mode & 0222) == 0) return refused(FileError::readOnlyFile);
    if (const int failure = writeAccess(walked.entry.get()); failure != 0) {
        return refused(failure == EACCES || failure == EPERM ? FileError::protectedFile : errorFrom(failure));
    }
    return {};
}

bool folderLocked(int folder) {
    // statx answers through any descriptor, the O_PATH one of a folder this
    // user may write but not list (0730) included; the ioctl needs one opened
    // for reading, and fails on the other as if there were no flags.
    constexpr std::uint64_t locks = STATX_ATTR_APPEND | STATX_ATTR_IMMUTABLE;
    struct statx info {};
    if (::statx(folder, "", AT_EMPTY_PATH, 0, &info) == 0 && (info.stx_attributes_mask & locks) == locks) {
        return (info.stx_attributes & locks) != 0;
    }
    int flags = 0;
    if (::ioctl(folder, FS_IOC_GETFLAGS, &flags) != 0) return false;  // no flags here
    return (flags & (FS_APPEND_FL | FS_IMMUTABLE_FL)) != 0;
}

}  // namespace c3ws::sys
