// The whole-file write on Windows: the target found by the walk (path_walk.h),
// its folder held without delete sharing, so that it can be neither renamed nor
// removed (nor swapped for a junction) until the write is done; the temporary
// file made in it and renamed over the target relative to that handle, never
// by a path looked up again.
#include <windows.h>

#include <algorithm>
#include <cstddef>

#include "platform/system.h"
#include "platform/win32/system/file_basics.h"
#include "platform/win32/system/file_seam.h"
#include "platform/win32/system/held_folder.h"
#include "platform/win32/system/kept_rights.h"
#include "platform/win32/system/nt_file.h"
#include "platform/win32/system/path_walk.h"
#include "platform/win32/system/target_checks.h"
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

}  // namespace

struct WriteTarget::Held {
    IfExists ifExists = IfExists::replace;
    Walked walked;
    nt::Identity identity;
    bool existed = false;  // the checks found the target
    bool exists() const { return existed; }
};

WriteTarget::WriteTarget(const std::string& path, IfExists ifExists) : held_(std::make_unique<Held>()) {
    held_->walked = walkPath(win32::widen(path), WalkFor::writing);
    check(ifExists);
}

WriteTarget::WriteTarget(const HeldFolder& folder, const std::string& name, IfExists ifExists)
    : held_(std::make_unique<Held>()) {
    held_->walked = walkPathFrom(folder.folder.get(), folder.shown, win32::widen(name), WalkFor::writing);
    check(ifExists);
}

void WriteTarget::check(IfExists ifExists) {
    Held& held = *held_;
    held.ifExists = ifExists;
    const Walked& walked = held.walked;
    if (walked.error != FileError::none) {
        checked_ = WriteResult::failure(walked.error, walked.refusedLink);
        return;
    }
    held.existed = walked.entry.valid();
    if (!held.exists()) return;
    if (const FileError kind = kindOf(walked.entry.get()); kind != FileError::none) {
        checked_.error = kind;
        return;
    }
    DWORD attributes = 0;
    if (!nt::identityOf(walked.entry.get(), held.identity, attributes)) {
        checked_.error = errorFrom(GetLastError());
        return;
    }
    if ((attributes & FILE_ATTRIBUTE_DIRECTORY) != 0) {
        checked_.error = FileError::isFolder;
        return;
    }
    if (ifExists == IfExists::refuse) {
        checked_.error = FileError::exists;
        return;
    }
    // Windows refuses to rename over a read-only file, administrators too; Wine
    // does not. Refuse it here so both keep the file, and say why.
    if ((attributes & FILE_ATTRIBUTE_READONLY) != 0) checked_.error = FileError::readOnlyFile;
}

WriteTarget::~WriteTarget() = default;

// Windows has no permission bits to give: a new file takes what its folder passes on.
WriteResult WriteTarget::write(std::span<const std::uint8_t> bytes, const SourceRights& /*source*/) {
    if (checked_.error != FileError::none) return checked_;
    Held& held = *held_;
    Walked& walked = held.walked;
    const HANDLE folder = walked.folder.get();

    removeAbandonedTemporaries(folder);
    KeptRights kept;
    if (held.exists() && !kept.readFrom(walked.entry.get())) return WriteResult::failure(FileError::protectedFile);

    Temporary temporary(folder);
    if (const DWORD failure = temporary.create(); failure != ERROR_SUCCESS) {
        return WriteResult::failure(errorFrom(failure));
    }
    pause(seam::Step::created);
    // From here on the folder has taken a file of ours: a refusal is the
    // target's, never the folder's.
    const auto failed = [&](FileError error) {
        WriteResult result = WriteResult::failure(error);
        if (!temporary.discard()) {
            const std::size_t separator = walked.shown.find_last_of(L'\\');
            const std::wstring folderShown = separator == std::wstring::npos ? L"" : walked.shown.substr(0, separator + 1);
            result.leftBehind = win32::narrow(folderShown + temporary.name());
        }
        return result;
    };
    if (!writeAll(temporary.handle(), bytes)) return failed(errorFrom(GetLastError()));
    if (held.exists()) {
        if (const FileError error = kept.passOn(temporary.handle(), temporary.mayChangeRights());
            error != FileError::none) {
            return failed(error);
        }
    }
    if (!FlushFileBuffers(temporary.handle())) return failed(errorFrom(GetLastError()));
    pause(seam::Step::written);

    // Right before the rename: the entry replaced is the file the checks saw.
    // The checked file is let go only now: a file still open cannot be renamed over.
    walked.entry.close();
    if (held.exists()) {
        Handle entry;
        nt::Identity now;
        DWORD attributes = 0;
        if (!NT_SUCCESS(nt::open(folder, walked.name, FILE_READ_ATTRIBUTES,
                                 FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, FILE_OPEN,
                                 FILE_OPEN_REPARSE_POINT, entry)) ||
            !nt::identityOf(entry.get(), now, attributes) || !(now == held.identity)) {
            return failed(FileError::targetChanged);
        }
    }
    // A target the checks did not find is never replaced: one that appeared since stays.
    const DWORD failure = temporary.moveTo(walked.name, held.exists());
    if (failure == ERROR_SUCCESS) {
        WriteResult result;
        if (walked.throughLink) result.writtenAs = win32::narrow(walked.shown);
        return result;
    }
    if (failure == ERROR_ALREADY_EXISTS || failure == ERROR_FILE_EXISTS) {
        return failed(held.ifExists == IfExists::refuse ? FileError::exists : FileError::targetChanged);
    }
    return failed(whyNotReplaced(folder, walked.name, held.exists(), errorFrom(failure)));
}

}  // namespace c3ws::sys
