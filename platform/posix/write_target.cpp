// The whole-file write on POSIX systems: the target's folder found by a safe
// walk and held open, every later step relative to it.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "platform/posix/access_rights.h"
#include "platform/posix/errors.h"
#include "platform/posix/target_walk.h"
#include "platform/posix/temporary_file.h"
#include "platform/posix/write_seam.h"
#include "platform/system.h"

namespace c3ws::sys {

namespace seam {
WriteSeam& writeSeam() {
    static WriteSeam seam;
    return seam;
}
}  // namespace seam

namespace {

void pause(seam::Step step) {
    if (const auto hook = seam::writeSeam().pause) hook(step);
}

bool writeAll(int fd, std::span<const std::uint8_t> bytes) {
    while (!bytes.empty()) {
        const ssize_t n = ::write(fd, bytes.data(), bytes.size());
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        bytes = bytes.subspan(static_cast<std::size_t>(n));
    }
    return true;
}

bool sameFile(const struct stat& a, const struct stat& b) { return a.st_dev == b.st_dev && a.st_ino == b.st_ino; }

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

}  // namespace

struct WriteTarget::Held {
    WalkedTarget walked;
    IfExists ifExists = IfExists::replace;
    bool exists() const { return walked.entry.valid(); }
};

WriteTarget::WriteTarget(const std::string& path, IfExists ifExists)
    : held_(std::make_unique<Held>(Held{walkToTarget(path), ifExists})) {
    const WalkedTarget& walked = held_->walked;
    if (walked.error != FileError::none) {
        checked_ = WriteResult::failure(walked.error, walked.refusedLink);
        return;
    }
    if (!held_->exists()) {
        // A link to nothing is a name taken as well, for a write that must not replace.
        if (walked.reachedThroughLink && ifExists == IfExists::refuse) checked_.error = FileError::exists;
        return;
    }
    if (const FileError kind = kindOf(walked.info.st_mode); kind != FileError::none) {
        checked_.error = kind;
        return;
    }
    if (ifExists == IfExists::refuse) {
        checked_.error = FileError::exists;
        return;
    }
    if (isMountPoint(walked.entry.get(), walked.folder.get())) {
        checked_.error = FileError::mountPoint;
        return;
    }
    // Read-only means read-only for root too, as on Windows: a file nobody may
    // write, or one this process may not write, is not replaced.
    if ((walked.info.st_mode & 0222) == 0 ||
        ::faccessat(walked.folder.get(), walked.name.c_str(), W_OK, AT_EACCESS) != 0) {
        checked_.error = FileError::accessDenied;
    }
}

WriteTarget::~WriteTarget() = default;

WriteResult WriteTarget::write(std::span<const std::uint8_t> bytes, std::uint32_t newFilePermissions) {
    if (checked_.error != FileError::none) return checked_;
    const WalkedTarget& walked = held_->walked;
    const int folder = walked.folder.get();
    const auto failed = [](int code) { return WriteResult::failure(errorFrom(code)); };

    removeAbandonedTemporaries(folder);
    AccessRights rights;
    if (held_->exists()) {
        if (const int failure = readAccessRights(walked.entry.get(), walked.info, rights); failure != 0) {
            return failed(failure);
        }
    }
    pause(seam::Step::checked);

    // A file that replaces another is private until it has the old one's rights;
    // a new one is made as cp makes a copy: with its input's permission bits,
    // never a set-id or sticky bit, under the umask or the folder's default ACL.
    Temporary temporary(folder);
    const mode_t newMode = static_cast<mode_t>(newFilePermissions) & 0777;
    if (const int failure = temporary.create(held_->exists() ? 0600 : newMode); failure != 0) {
        // Names taken again and again are no target that exists.
        return failure == EEXIST ? WriteResult::failure(FileError::other) : failed(failure);
    }
    if (!writeAll(temporary.fd(), bytes)) return failed(errno);
    if (held_->exists()) {
        if (const int failure = passOnAccessRights(temporary.fd(), rights); failure != 0) return failed(failure);
    }
    if (::fsync(temporary.fd()) != 0) return failed(errno);
    pause(seam::Step::written);

    if (!held_->exists()) {
        // Never over anything: a file that appeared since the checks stays.
        const int failure = temporary.named() ? temporary.moveAsNew(walked.name) : temporary.linkAs(walked.name);
        if (failure == EEXIST) {
            return WriteResult::failure(held_->ifExists == IfExists::refuse ? FileError::exists : FileError::targetChanged);
        }
        if (failure != 0) return failed(failure);
    } else {
        // No call both names an unnamed file and replaces another: it takes a
        // fresh name for the moment of the rename.
        if (const int failure = temporary.name(); failure != 0) {
            return failure == EEXIST ? WriteResult::failure(FileError::other) : failed(failure);
        }
        pause(seam::Step::named);
        struct stat now {};
        if (::fstatat(folder, walked.name.c_str(), &now, AT_SYMLINK_NOFOLLOW) != 0 || !sameFile(now, walked.info)) {
            return WriteResult::failure(FileError::targetChanged);
        }
        if (const int failure = temporary.moveOver(walked.name); failure != 0) return failed(failure);
    }
    // Makes the new name survive a power cut; the rename itself is done, so a
    // failure here changes nothing for the caller. (A folder this user may not
    // list is held as a path only and cannot be flushed.)
    (void)::fsync(folder);
    return {};
}

}  // namespace c3ws::sys
