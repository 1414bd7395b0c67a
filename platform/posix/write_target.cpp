// The whole-file write on POSIX systems: the target's folder found by a safe
// walk and held open, every later step relative to it.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <string>

#include "platform/posix/kept_rights.h"
#include "platform/posix/errors.h"
#include "platform/posix/held_folder.h"
#include "platform/posix/target_checks.h"
#include "platform/posix/path_walk.h"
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

// What a rename or link into place says, as the file system answered it.
int reported(int failure) {
    const int replayed = seam::writeSeam().movedYetReports;
    return failure == 0 && replayed != 0 ? replayed : failure;
}

// Whether the target's name holds the very file written. A network file
// system that repeats a request may answer with the repeat's error (ENOENT for
// a rename done, EEXIST for a link made) after the first one did the move: the
// build then has the name, and "nothing was written" would be false.
bool tookTheName(int folder, const std::string& name, int file) {
    struct stat target {}, written {};
    return ::fstatat(folder, name.c_str(), &target, AT_SYMLINK_NOFOLLOW) == 0 && ::fstat(file, &written) == 0 &&
           sameFile(target, written);
}

}  // namespace

struct WriteTarget::Held {
    Walked walked;
    IfExists ifExists = IfExists::replace;
};

namespace {

WriteResult refused(FileError error) { return WriteResult::failure(error); }

// The bytes into the temporary file and the file into place, under the
// target's name. The caller removes the temporary file on failure.
WriteResult publish(const Walked& walked, IfExists ifExists, Temporary& temporary,
                    std::span<const std::uint8_t> bytes, const SourceRights& source) {
    const int folder = walked.folder.get();
    const bool exists = walked.entry.valid();
    const auto failed = [](int code) { return refused(errorFrom(code)); };
    // Another run may remove a named temporary file it takes for abandoned (one
    // of another PID namespace, say); then no rename finds it.
    const auto moveFailed = [&](int code) { return code == ENOENT ? refused(FileError::temporaryGone) : failed(code); };

    KeptRights kept;
    if (exists) {
        if (const int failure = kept.readFrom(walked.entry.get(), walked.info); failure != 0) {
            return failed(failure);
        }
    }
    seam::pauseAt(seam::Step::checked);

    // A file that replaces another is private until it has the old one's
    // rights; a new one is made as cp makes a copy: with its input's
    // permission bits, under the umask or the folder's default ACL, and given
    // no more than its input allowed before a byte is in it.
    // A build is new content: whatever it was made from, no set-id or sticky bit.
    const mode_t newMode = static_cast<mode_t>(source.permissions) & 0777;
    if (const int failure = temporary.create(exists ? 0600 : newMode); failure != 0) {
        // Names taken again and again are no target that exists.
        return failure == EEXIST ? refused(FileError::other) : failed(failure);
    }
    if (!exists) {
        if (const int failure = giveNewFileRights(temporary.fd(), source); failure != 0) return failed(failure);
    }
    if (!writeAll(temporary.fd(), bytes)) return failed(errno);
    if (exists) {
        if (const int failure = kept.passOn(temporary.fd()); failure != 0) return failed(failure);
    }
    if (::fsync(temporary.fd()) != 0) return failed(errno);
    seam::pauseAt(seam::Step::written);

    // Done, whatever the call said, where the name now holds the file written;
    // its temporary name, if it still has one, goes.
    const auto moved = [&](int failure) {
        if (failure == 0 || !tookTheName(folder, walked.name, temporary.fd())) return failure;
        (void)temporary.remove();
        return 0;
    };
    if (!exists) {
        // Never over anything: a file that appeared since the checks stays.
        const bool named = temporary.named();
        const int failure =
            moved(reported(named ? temporary.moveAsNew(walked.name) : temporary.linkAs(walked.name)));
        if (failure == EEXIST) {
            return refused(ifExists == IfExists::refuse ? FileError::exists : FileError::targetChanged);
        }
        if (failure != 0) return named ? moveFailed(failure) : failed(failure);
        return {};
    }
    // No call both names an unnamed file and replaces another: it takes a
    // fresh name for the moment of the rename.
    if (const int failure = temporary.name(); failure != 0) {
        return failure == EEXIST ? refused(FileError::other) : failed(failure);
    }
    seam::pauseAt(seam::Step::named);
    struct stat now {};
    if (::fstatat(folder, walked.name.c_str(), &now, AT_SYMLINK_NOFOLLOW) != 0 || !sameFile(now, walked.info)) {
        return refused(FileError::targetChanged);
    }
    if (const int failure = moved(reported(temporary.moveOver(walked.name))); failure != 0) return moveFailed(failure);
    return {};
}

}  // namespace

WriteTarget::WriteTarget(const std::string& path, IfExists ifExists)
    : held_(std::make_unique<Held>(Held{walkPath(path), ifExists})) {
    check(ifExists);
}

WriteTarget::WriteTarget(const HeldFolder& folder, const std::string& name, IfExists ifExists)
    : held_(std::make_unique<Held>(
          Held{walkPathFrom(Descriptor(::fcntl(folder.folder.get(), F_DUPFD_CLOEXEC, 0)), folder.shown, name),
               ifExists})) {
    check(ifExists);
}

void WriteTarget::check(IfExists ifExists) { checked_ = checkWalkedTarget(held_->walked, ifExists); }

WriteTarget::~WriteTarget() = default;

WriteResult WriteTarget::write(std::span<const std::uint8_t> bytes, const SourceRights& source) {
    if (checked_.error != FileError::none) return checked_;
    const Walked& walked = held_->walked;
    removeAbandonedTemporaries(walked.folder.get());

    Temporary temporary(walked.folder.get());
    WriteResult result = publish(walked, held_->ifExists, temporary, bytes, source);
    if (result.error != FileError::none) {
        // Locked since the checks: the refusal is the folder's, not the user's rights.
        if (result.error == FileError::accessDenied && folderLocked(walked.folder.get())) {
            result.error = FileError::folderLocked;
        }
        // Said, never left unsaid: a run that cannot remove its own file names it.
        if (temporary.named() && temporary.remove() != 0) {
            result.leftBehind = walked.folderPath + temporary.nameInFolder();
        }
        return result;
    }
    // Makes the new name survive a power cut; the rename itself is done, so a
    // failure here changes nothing for the caller. (A folder this user may not
    // list is held as a path only and cannot be flushed.)
    (void)::fsync(walked.folder.get());
    // The folders in the walked path are real folders, never links: ".." after
    // one undoes it, so the path may be tidied by its text alone.
    if (walked.linkFollowed) {
        result.writtenAs = std::filesystem::path(walked.folderPath + walked.name).lexically_normal().string();
    }
    return result;
}

}  // namespace c3ws::sys
