// The whole-file read on Windows: the file is found by the walk (path_walk.h)
// and read through the very handle the walk opened, so that what was checked
// is what is read. A file cut or grown while it is read is no input: a writer
// that ignores share modes (a program of the host beside Wine, some network
// drives) must not give a build of half a file.
#include <windows.h>

#include <algorithm>
#include <cstddef>
#include <memory>
#include <new>

#include "platform/system.h"
#include "platform/win32/system/file_basics.h"
#include "platform/win32/system/file_namespace.h"
#include "platform/win32/system/held_folder.h"
#include "platform/win32/system/path_walk.h"
#include "platform/win32/system/wide_text.h"

namespace c3ws::sys {
namespace {

// ReadFile moves at most a DWORD at a time; pieces of 1 MiB keep a read from a
// slow network drive from looking hung, and cost nothing on a local disk.
constexpr std::size_t ioPiece = std::size_t{1} << 20;

// What tells whether the file changed while it was read: its size and the
// time it was last written.
struct Look {
    LARGE_INTEGER size{};
    FILETIME written{};
    bool operator==(const Look& other) const {
        return size.QuadPart == other.size.QuadPart && written.dwLowDateTime == other.written.dwLowDateTime &&
               written.dwHighDateTime == other.written.dwHighDateTime;
    }
};

bool look(HANDLE file, Look& seen) {
    FILETIME created, accessed;
    return GetFileSizeEx(file, &seen.size) && GetFileTime(file, &created, &accessed, &seen.written);
}

}  // namespace

FileRead readWholeFile(const std::string& path, KeepFolder keep) {
    FileNamespace& files = systemNamespace();
    const WalkFor purpose = keep == KeepFolder::yes ? WalkFor::readingWithFolder : WalkFor::reading;
    Walked walked = walkPath(files, win32::widen(path), purpose);
    if (walked.error != FileError::none) return FileRead::failure(walked.error, walked.refusedLink);
    const HANDLE file = handleOf(walked.entry);
    // Its size and time are taken first: Wine reads the file's first bytes to
    // tell its kind, and what changes from then on must show.
    Look before;
    const bool looked = look(file, before);
    const DWORD lookFailure = GetLastError();
    if (const FileError kind = kindOf(file); kind != FileError::none) return FileRead::failure(kind);
    if (!looked) return FileRead::failure(errorFrom(lookFailure));
    if (static_cast<std::uint64_t>(before.size.QuadPart) > largestFileSize) return FileRead::failure(FileError::tooLarge);

    FileRead result;
    try {
        result.bytes.resize(static_cast<std::size_t>(before.size.QuadPart));
    } catch (const std::bad_alloc&) {
        return FileRead::failure(FileError::tooLarge);
    }
    std::size_t done = 0;
    while (done < result.bytes.size()) {
        const DWORD piece = static_cast<DWORD>(std::min(result.bytes.size() - done, ioPiece));
        DWORD read = 0;
        if (!ReadFile(file, result.bytes.data() + done, piece, &read, nullptr)) {
            return FileRead::failure(errorFrom(GetLastError()));
        }
        if (read == 0) return FileRead::failure(FileError::inputChanged);  // cut while it was read
        done += read;
    }
    Look after;
    if (!look(file, after) || !(after == before)) return FileRead::failure(FileError::inputChanged);
    if (keep == KeepFolder::yes) {  // the walk for readingWithFolder always holds it
        result.folder = std::make_shared<HeldFolder>(HeldFolder{std::move(walked.folder), walked.folderShown});
        result.folderShown = win32::narrow(walked.folderShown);
        result.throughLink = walked.throughLink;
    }
    return result;
}

}  // namespace c3ws::sys
