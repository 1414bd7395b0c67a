// The whole-file write on Windows: the target found by the walk (path_walk.h),
// its folder held without delete sharing, so that it can be neither renamed nor
// removed (nor swapped for a junction) until the write is done; the temporary
// file made in it and renamed over the target relative to that handle, never
// by a path looked up again.
#include <windows.h>

#include <algorithm>
#include <cstddef>
#include <vector>

#include "platform/system.h"
#include "platform/win32/system/file_basics.h"
#include "platform/win32/system/file_seam.h"
#include "platform/win32/system/held_folder.h"
#include "platform/win32/system/kept_rights.h"
#include "platform/win32/system/nt_file.h"
#include "platform/win32/system/path_text.h"
#include "platform/win32/system/path_walk.h"
#include "platform/win32/system/target_checks.h"
#include "platform/win32/system/file_namespace.h"
#include "platform/win32/system/temporary_file.h"
#include "platform/win32/system/wide_text.h"

namespace c3ws::sys {
namespace {

// WriteFile moves at most a DWORD at a time; smaller pieces keep a write to a
// slow network drive from looking hung to the system.
constexpr std::size_t ioPiece = std::size_t{1} << 24;

bool writeAll(HANDLE file, std::span<const std::uint8_t> bytes) {
    while (!bytes.empty()) {
        const DWORD piece = static_cast<DWORD>(std::min(bytes.size(), ioPiece));
        DWORD written = 0;
        if (!WriteFile(file, bytes.data(), piece, &written, nullptr)) return false;
        if (written == 0) {
            SetLastError(ERROR_DISK_FULL);
            return false;
        }
        bytes = bytes.subspan(written);
    }
    return true;
}

void pause(seam::Step step) {
    if (const auto hook = seam::fileSeam().pause) hook(step);
}

// A rename that failed tells of the folder or the target, never of the bytes:
// no "too large" or "out of memory" for it. Made relative to the folder held,
// with the file held, it finds neither missing unless the system looks them up
// by a path that has gone: the folder was moved under it (Wine keeps paths
// where Windows keeps handles).
FileError renameError(DWORD failure) {
    if (failure == ERROR_INVALID_HANDLE) return FileError::folderMoved;  // Wine, once the path has gone
    const FileError error = errorFrom(failure);
    if (error == FileError::tooLarge) return FileError::other;
    return error == FileError::notFound ? FileError::folderMoved : error;
}

}  // namespace

struct WriteTarget::Held {
    IfExists ifExists = IfExists::replace;
    Walked walked;
    std::wstring given;  // the last name as the caller gave it
    FileIdentity identity;
    bool existed = false;  // the checks found the target
    bool exists() const { return existed; }
};

WriteTarget::WriteTarget(const std::string& path, IfExists ifExists) : held_(std::make_unique<Held>()) {
    const std::wstring wide = win32::widen(path);
    held_->walked = walkPath(systemNamespace(), wide, WalkFor::writing);
    std::size_t start = wide.find_last_of(L"\\/");
    if (start == std::wstring::npos) start = wide.size() >= 2 && wide[1] == L':' ? 1 : std::wstring::npos;
    held_->given = wide.substr(start == std::wstring::npos ? 0 : start + 1);
    check(ifExists);
}

WriteTarget::WriteTarget(const HeldFolder& folder, const std::string& name, IfExists ifExists)
    : held_(std::make_unique<Held>()) {
    held_->given = win32::widen(name);
    held_->walked = walkPathFrom(systemNamespace(), folder.folder, folder.shown, held_->given, WalkFor::writing);
    check(ifExists);
}

void WriteTarget::check(IfExists ifExists) {
    Held& held = *held_;
    held.ifExists = ifExists;
    FileNamespace& files = systemNamespace();
    checked_ = checkWalkedTarget(files, held.walked, ifExists);
    held.existed = held.walked.entry.valid();
    if (checked_.error != FileError::none || !held.exists()) return;
    const std::optional<FileIdentity> identity = files.identityOf(held.walked.entry);
    if (!identity) checked_.error = FileError::other;
    else held.identity = *identity;
}

WriteTarget::~WriteTarget() = default;

// Windows has no permission bits to give: a new file takes what its folder passes on.
WriteResult WriteTarget::write(std::span<const std::uint8_t> bytes, const SourceRights& /*source*/) {
    if (checked_.error != FileError::none) return checked_;
    Held& held = *held_;
    Walked& walked = held.walked;
    FileNamespace& files = systemNamespace();
    const HANDLE folder = handleOf(walked.folder);

    removeAbandonedTemporaries(folder);
    KeptRights kept;
    if (held.exists() && !kept.readFrom(handleOf(walked.entry))) return WriteResult::failure(FileError::protectedFile);

    Temporary temporary(folder);
    if (const DWORD failure = temporary.create(); failure != ERROR_SUCCESS) {
        return WriteResult::failure(errorFrom(failure));
    }
    pause(seam::Step::created);
    // From here on the folder has taken a file of ours: a refusal is the
    // target's, never the folder's.
    const auto failed = [&](FileError error) {
        WriteResult result = WriteResult::failure(error);
        // Looked for again in the folder held: Wine deletes a file by the path
        // it was made under, which misses it once its folder has moved.
        const std::wstring name = temporary.name();
        if (!temporary.discard() || files.open(walked.folder, name, OpenAs::look).outcome == Opening::opened) {
            result.leftBehind = win32::narrow(walked.folderShown + name);
        }
        return result;
    };
    if (!writeAll(temporary.handle(), bytes)) return failed(errorFrom(GetLastError()));
    if (held.exists()) {
        if (const FileError error = kept.passOn(temporary.handle(), temporary.mayChangeRights(), files.caller());
            error != FileError::none) {
            return failed(error);
        }
    }
    if (!FlushFileBuffers(temporary.handle())) return failed(errorFrom(GetLastError()));
    pause(seam::Step::written);

    // Right before the rename: the entry replaced is the file the checks saw.
    // The checked file is let go only now: a file still open cannot be renamed over.
    walked.entry.reset();
    if (held.exists()) {
        const Opened entry = files.open(walked.folder, walked.name, OpenAs::look);
        const std::optional<FileIdentity> now =
            entry.outcome == Opening::opened ? files.identityOf(entry.held) : std::nullopt;
        if (!now || !(*now == held.identity)) return failed(FileError::targetChanged);
    }
    // A target the checks did not find is never replaced: one that appeared since stays.
    const DWORD failure = temporary.moveTo(walked.name, held.exists());
    if (failure == ERROR_SUCCESS) {
        WriteResult result;
        // Named as written where that is not the name given: through a link,
        // or with the trailing dots and spaces the system drops from a name.
        if (walked.throughLink || walked.name != held.given) result.writtenAs = win32::narrow(walked.shown);
        return result;
    }
    if (failure == ERROR_ALREADY_EXISTS || failure == ERROR_FILE_EXISTS) {
        return failed(held.ifExists == IfExists::refuse ? FileError::exists : FileError::targetChanged);
    }
    return failed(whyNotReplaced(files, walked.folder, walked.name, held.exists(), renameError(failure)));
}

}  // namespace c3ws::sys
