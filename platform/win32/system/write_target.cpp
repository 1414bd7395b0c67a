// The whole-file write on Windows: the target's folder opened once and held
// without delete sharing, so that it can be neither renamed nor removed (nor
// swapped for a junction) until the write is done; the temporary file made in
// it and renamed over the target relative to that handle, never by a path
// looked up again.
#include <windows.h>
#include <winternl.h>

#include <algorithm>
#include <cstddef>
#include <cstdio>
#include <cstring>
#include <vector>

#include "platform/system.h"
#include "platform/win32/system/file_basics.h"
#include "platform/win32/system/wide_text.h"

extern "C" BOOLEAN NTAPI SystemFunction036(PVOID buffer, ULONG length);  // RtlGenRandom, advapi32

namespace c3ws::sys {
namespace {

using win32::widen;

// ReadFile and WriteFile move at most a DWORD at a time; smaller pieces keep a
// write to a slow network drive from looking hung to the system.
constexpr std::size_t ioPiece = std::size_t{1} << 24;

constexpr NTSTATUS statusNameCollision = static_cast<NTSTATUS>(0xC0000035);
constexpr NTSTATUS statusNotFound = static_cast<NTSTATUS>(0xC0000034);  // STATUS_OBJECT_NAME_NOT_FOUND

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

// The name a write replaces: the file a symbolic link points to, or the path.
std::wstring replacementTarget(const std::wstring& path) {
    const DWORD attributes = GetFileAttributesW(path.c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES || (attributes & FILE_ATTRIBUTE_REPARSE_POINT) == 0) {
        return path;
    }
    Handle link(CreateFileW(path.c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                            nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr));
    if (!link.valid()) return path;
    std::wstring resolved(MAX_PATH, L'\0');
    for (;;) {
        const DWORD length = GetFinalPathNameByHandleW(
            link.get(), resolved.data(), static_cast<DWORD>(resolved.size()), FILE_NAME_NORMALIZED);
        if (length == 0) return path;
        if (length < resolved.size()) {
            resolved.resize(length);
            return resolved;
        }
        resolved.resize(length + 1);
    }
}

// A name relative to a folder handle, as the native calls take it.
struct RelativeName {
    RelativeName(HANDLE folder, const std::wstring& name) : text(name) {
        unicode.Buffer = text.data();
        unicode.Length = static_cast<USHORT>(text.size() * sizeof(wchar_t));
        unicode.MaximumLength = unicode.Length;
        InitializeObjectAttributes(&attributes, &unicode, OBJ_CASE_INSENSITIVE, folder, nullptr);
    }
    std::wstring text;
    UNICODE_STRING unicode{};
    OBJECT_ATTRIBUTES attributes{};
};

NTSTATUS openRelative(HANDLE folder, const std::wstring& name, ACCESS_MASK access, ULONG share, ULONG disposition,
                      ULONG options, Handle& opened) {
    RelativeName relative(folder, name);
    IO_STATUS_BLOCK io{};
    HANDLE handle = INVALID_HANDLE_VALUE;
    const NTSTATUS status = NtCreateFile(&handle, access | SYNCHRONIZE, &relative.attributes, &io, nullptr,
                                         FILE_ATTRIBUTE_NORMAL, share, disposition,
                                         options | FILE_SYNCHRONOUS_IO_NONALERT, nullptr, 0);
    if (NT_SUCCESS(status)) opened = Handle(handle);
    return status;
}

DWORD errorOf(NTSTATUS status) { return RtlNtStatusToDosError(status); }

struct Identity {
    DWORD volume = 0;
    DWORD high = 0, low = 0;
    bool operator==(const Identity&) const = default;
};

bool identityOf(HANDLE file, Identity& identity, DWORD& attributes) {
    BY_HANDLE_FILE_INFORMATION info{};
    if (!GetFileInformationByHandle(file, &info)) return false;
    identity = {info.dwVolumeSerialNumber, info.nFileIndexHigh, info.nFileIndexLow};
    attributes = info.dwFileAttributes;
    return true;
}

// The entry of that name in the folder as it is now, without following a link.
NTSTATUS openEntry(HANDLE folder, const std::wstring& name, Handle& entry) {
    return openRelative(folder, name, FILE_READ_ATTRIBUTES,
                        FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, FILE_OPEN,
                        FILE_OPEN_REPARSE_POINT, entry);
}

std::wstring temporaryName() {
    unsigned long long random = 0;
    if (!SystemFunction036(&random, sizeof random)) random = GetTickCount64() ^ (GetCurrentProcessId() * 0x9E3779B97F4A7C15ull);
    wchar_t name[64];
    std::swprintf(name, 64, L".c3widescreen-%lu-%016llx.tmp", GetCurrentProcessId(), random);
    return name;
}

// A file in the folder that nothing else uses: the rename over the target then
// stays on one volume, where it cannot leave half a file behind. It is marked
// for deletion at once, so that a process killed while writing it leaves
// nothing: the system deletes it when the handle closes.
DWORD createTemporary(HANDLE folder, Handle& file) {
    for (int attempt = 0; attempt < 100; ++attempt) {
        const NTSTATUS status = openRelative(folder, temporaryName(), GENERIC_WRITE | DELETE, 0, FILE_CREATE,
                                             FILE_NON_DIRECTORY_FILE, file);
        if (NT_SUCCESS(status)) {
            FILE_DISPOSITION_INFO dispose{TRUE};
            SetFileInformationByHandle(file.get(), FileDispositionInfo, &dispose, sizeof dispose);
            return ERROR_SUCCESS;
        }
        if (status != statusNameCollision) return errorOf(status);
    }
    return ERROR_GEN_FAILURE;  // names taken again and again: no target that exists, "other"
}

// Gives the still open temporary file the target's name, relative to the held
// folder. The deletion mark is lifted only now, so the time in which a kill
// leaves the file behind is that of these two calls.
DWORD moveIntoPlace(Handle& file, HANDLE folder, const std::wstring& name, bool replace) {
    FILE_DISPOSITION_INFO keep{FALSE};
    SetFileInformationByHandle(file.get(), FileDispositionInfo, &keep, sizeof keep);

    std::vector<unsigned char> buffer(sizeof(FILE_RENAME_INFORMATION) + name.size() * sizeof(wchar_t));
    auto* rename = reinterpret_cast<FILE_RENAME_INFORMATION*>(buffer.data());
    rename->ReplaceIfExists = replace;
    rename->RootDirectory = folder;
    rename->FileNameLength = static_cast<ULONG>(name.size() * sizeof(wchar_t));
    std::memcpy(buffer.data() + offsetof(FILE_RENAME_INFORMATION, FileName), name.data(), rename->FileNameLength);
    IO_STATUS_BLOCK io{};
    const NTSTATUS status = NtSetInformationFile(file.get(), &io, rename, static_cast<ULONG>(buffer.size()),
                                                 FileRenameInformation);
    if (!NT_SUCCESS(status)) return errorOf(status);
    return file.close() ? ERROR_SUCCESS : GetLastError();
}

}  // namespace

struct WriteTarget::Held {
    IfExists ifExists = IfExists::replace;
    Handle folder;
    std::wstring name;
    bool exists = false;
    Handle entry;       // held, so that its file index cannot pass to another file meanwhile
    Identity identity;
};

WriteTarget::WriteTarget(const std::string& path, IfExists ifExists) : held_(std::make_unique<Held>()) {
    Held& held = *held_;
    held.ifExists = ifExists;
    const std::wstring target = replacementTarget(widen(path));
    if (const FileError kind = kindByName(target); kind != FileError::none) {
        checked_.error = kind;
        return;
    }
    const std::wstring full = fullPath(target);
    const std::size_t separator = full.find_last_of(L"\\/");
    if (separator == std::wstring::npos || separator + 1 == full.size()) {
        checked_.error = isFolder(target) ? FileError::isFolder : FileError::notFound;
        return;
    }
    held.name = full.substr(separator + 1);
    std::wstring folderPath = full.substr(0, separator);
    if (folderPath.size() == 2 && folderPath[1] == L':') folderPath += L'\\';  // "C:" alone is the drive's current folder

    // No delete sharing: while this handle is open, nobody renames, removes or
    // replaces the folder.
    held.folder = Handle(CreateFileW(folderPath.c_str(), FILE_LIST_DIRECTORY | FILE_TRAVERSE | SYNCHRONIZE,
                                     FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING,
                                     FILE_FLAG_BACKUP_SEMANTICS, nullptr));
    if (!held.folder.valid()) {
        const DWORD code = GetLastError();
        checked_.error = code == ERROR_SHARING_VIOLATION ? FileError::inUse : errorFrom(code);
        return;
    }
    Identity folderIdentity;
    DWORD folderAttributes = 0;
    if (!identityOf(held.folder.get(), folderIdentity, folderAttributes) ||
        (folderAttributes & FILE_ATTRIBUTE_DIRECTORY) == 0) {
        checked_.error = FileError::notFound;
        return;
    }

    const NTSTATUS status = openEntry(held.folder.get(), held.name, held.entry);
    if (!NT_SUCCESS(status)) {
        if (status != statusNotFound) checked_.error = errorFrom(errorOf(status));
        return;
    }
    held.exists = true;
    const Handle& entry = held.entry;
    if (const FileError kind = kindOf(entry.get()); kind != FileError::none) {
        checked_.error = kind;
        return;
    }
    DWORD attributes = 0;
    if (!identityOf(entry.get(), held.identity, attributes)) {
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
    // Windows refuses to rename over a read-only file; Wine does not. Refuse it
    // here so both keep the file.
    if ((attributes & FILE_ATTRIBUTE_READONLY) != 0) checked_.error = FileError::accessDenied;
}

WriteTarget::~WriteTarget() = default;

namespace {

// Replacing a file is refused with "access denied" both for a protected file and
// for one that another program holds open (the game running; any program that
// shares it even for deletion). Asking for the file alone, without changing it,
// tells the two apart: a holder shows up as a sharing violation.
FileError whyNotReplaceable(HANDLE folder, const std::wstring& name, FileError reported) {
    if (reported != FileError::accessDenied) return reported;
    Handle probe;
    const NTSTATUS status = openRelative(folder, name, DELETE, 0, FILE_OPEN, FILE_NON_DIRECTORY_FILE, probe);
    if (NT_SUCCESS(status)) return reported;
    const FileError probed = errorFrom(errorOf(status));
    return probed == FileError::inUse ? probed : reported;
}

}  // namespace

// Windows has no permission bits to give: a new file takes what its folder passes on.
WriteResult WriteTarget::write(std::span<const std::uint8_t> bytes, std::uint32_t /*newFilePermissions*/) {
    if (checked_.error != FileError::none) return checked_;
    Held& held = *held_;
    const auto failed = [](DWORD code) { return WriteResult::failure(errorFrom(code)); };

    Handle file;
    if (const DWORD failure = createTemporary(held.folder.get(), file); failure != ERROR_SUCCESS) {
        return failed(failure);
    }
    DWORD failure = ERROR_SUCCESS;
    if (!writeAll(file.get(), bytes) || !FlushFileBuffers(file.get())) failure = GetLastError();

    // Right before the rename: the entry replaced is the file the checks saw.
    // The checked file is let go only now: a file still open cannot be renamed over.
    held.entry.close();
    if (failure == ERROR_SUCCESS && held.exists) {
        Handle entry;
        Identity now;
        DWORD attributes = 0;
        if (!NT_SUCCESS(openEntry(held.folder.get(), held.name, entry)) || !identityOf(entry.get(), now, attributes) ||
            !(now == held.identity)) {
            return WriteResult::failure(FileError::targetChanged);  // the handle's close deletes the temporary file
        }
    }
    // A target the checks did not find is never replaced: one that appeared since stays.
    if (failure == ERROR_SUCCESS) failure = moveIntoPlace(file, held.folder.get(), held.name, held.exists);
    if (failure == ERROR_SUCCESS) return {};
    if (file.valid()) {
        FILE_DISPOSITION_INFO dispose{TRUE};
        SetFileInformationByHandle(file.get(), FileDispositionInfo, &dispose, sizeof dispose);
        file.close();
    }
    if (failure == ERROR_ALREADY_EXISTS || failure == ERROR_FILE_EXISTS) {
        return WriteResult::failure(held.ifExists == IfExists::refuse ? FileError::exists : FileError::targetChanged);
    }
    const FileError error = errorFrom(failure);
    return WriteResult::failure(held.exists ? whyNotReplaceable(held.folder.get(), held.name, error) : error);
}

}  // namespace c3ws::sys
