#include "platform/win32/system/path_form.h"

#include <winternl.h>

#include "platform/win32/system/nt_file.h"

extern "C" {
NTSYSAPI VOID NTAPI RtlAcquirePebLock();
NTSYSAPI VOID NTAPI RtlReleasePebLock();
}

namespace c3ws::sys {
namespace {

// The start of the process parameters, as every Windows since NT 3.1 (and
// Wine) lays them out: the current folder's path and the handle the system
// keeps open on it.
struct ProcessParameters {
    ULONG maximumLength, length, flags, debugFlags;
    HANDLE console;
    ULONG consoleFlags;
    HANDLE input, output, error;
    UNICODE_STRING currentFolder;
    HANDLE currentFolderHandle;
};

const ProcessParameters* parameters() {
    static const ProcessParameters* const found = [] {
        PROCESS_BASIC_INFORMATION basic{};
        ULONG length = 0;
        if (!NT_SUCCESS(NtQueryInformationProcess(GetCurrentProcess(), ProcessBasicInformation, &basic, sizeof basic,
                                                  &length)) ||
            basic.PebBaseAddress == nullptr) {
            return static_cast<const ProcessParameters*>(nullptr);
        }
        return reinterpret_cast<const ProcessParameters*>(basic.PebBaseAddress->ProcessParameters);
    }();
    return found;
}

bool isLetter(wchar_t c) { return (c >= L'A' && c <= L'Z') || (c >= L'a' && c <= L'z'); }

// "C:\…", "\…", "\\…": a path the current folder plays no part in.
bool isAbsolute(const std::wstring& path) {
    if (!path.empty() && isSeparator(path[0])) return true;
    return path.size() >= 3 && isLetter(path[0]) && path[1] == L':' && isSeparator(path[2]);
}

// The full form of the path and, where it lies in the current folder, that
// folder opened again: both read under the lock that guards the current
// folder, so that the one is the other.
std::wstring fullFormAndCurrentFolder(const std::wstring& path, Handle& current, std::size_t& currentLength,
                                      bool& failed) {
    std::wstring full;
    RtlAcquirePebLock();
    const DWORD needed = GetFullPathNameW(path.c_str(), 0, nullptr, nullptr);
    if (needed == 0) {
        failed = true;
    } else {
        full.resize(needed);
        const DWORD length = GetFullPathNameW(path.c_str(), needed, full.data(), nullptr);
        full.resize(length < needed ? length : 0);
        failed = full.empty();
    }
    const ProcessParameters* process = parameters();
    const std::wstring_view folder = process != nullptr ? std::wstring_view(process->currentFolder.Buffer,
                                                                            process->currentFolder.Length / sizeof(wchar_t))
                                                        : std::wstring_view();
    if (!failed && !isAbsolute(path) && process != nullptr && process->currentFolderHandle != nullptr && !folder.empty() &&
        full.size() > folder.size() && startsWithFolded(full, folder) && isSeparator(folder.back())) {
        const NTSTATUS status = nt::open(process->currentFolderHandle, L"", FILE_READ_ATTRIBUTES | READ_CONTROL,
                                         FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, FILE_OPEN,
                                         FILE_DIRECTORY_FILE, current);
        if (NT_SUCCESS(status)) currentLength = folder.size();
    }
    RtlReleasePebLock();
    return full;
}

}  // namespace

std::vector<std::wstring> namesOf(std::wstring_view rest, bool slashSeparates) {
    std::vector<std::wstring> names;
    std::wstring name;
    for (const wchar_t c : rest) {
        if (c == L'\\' || (slashSeparates && c == L'/')) {
            if (!name.empty()) names.push_back(std::move(name));
            name.clear();
        } else {
            name += c;
        }
    }
    if (!name.empty()) names.push_back(std::move(name));
    return names;
}

std::wstring joined(const std::wstring& folder, const std::wstring& name) {
    if (folder.empty()) return name;
    return isSeparator(folder.back()) ? folder + name : folder + L"\\" + name;
}

bool rootOf(const std::wstring& text, Root& root) {
    const auto driveAt = [&](std::size_t at) {
        return text.size() > at + 2 && isLetter(text[at]) && text[at + 1] == L':' && isSeparator(text[at + 2]);
    };
    // "\\server\share\" and its long forms: the share's root.
    const auto share = [&](std::size_t at, const std::wstring& shownPrefix) {
        const std::size_t server = text.find(L'\\', at);
        if (server == std::wstring::npos || server == at) return false;
        std::size_t end = text.find(L'\\', server + 1);
        if (end == server + 1) return false;
        if (end == std::wstring::npos) end = text.size();
        root.native = L"\\??\\UNC\\" + text.substr(at, end - at) + L"\\";
        root.length = end;
        root.shown = shownPrefix + text.substr(at, end - at) + L"\\";
        return true;
    };
    for (const wchar_t* prefix : {L"\\\\?\\", L"\\\\.\\", L"\\??\\"}) {
        if (!startsWithFolded(text, prefix)) continue;
        const std::wstring shownPrefix = text.substr(0, 4);
        if (driveAt(4)) {
            root = {L"\\??\\" + text.substr(4, 3), 7, text.substr(0, 7)};
            return true;
        }
        if (startsWithFolded(std::wstring_view(text).substr(4), L"UNC\\")) return share(8, L"\\\\");
        if (startsWithFolded(std::wstring_view(text).substr(4), L"Volume{")) {
            const std::size_t end = text.find(L'\\', 4);
            if (end == std::wstring::npos) return false;
            root = {L"\\??\\" + text.substr(4, end - 3), end + 1, shownPrefix + text.substr(4, end - 3)};
            return true;
        }
        return false;
    }
    if (driveAt(0)) {
        root = {L"\\??\\" + text.substr(0, 3), 3, text.substr(0, 3)};
        return true;
    }
    if (text.size() > 2 && isSeparator(text[0]) && isSeparator(text[1])) return share(2, L"\\\\");
    return false;
}

PathForm formOf(const std::wstring& path) {
    PathForm form;
    if (path.empty()) {
        form.error = FileError::notFound;
        return form;
    }
    std::size_t currentLength = 0;
    bool failed = false;
    const std::wstring full = fullFormAndCurrentFolder(path, form.start, currentLength, failed);
    if (failed) {
        form.error = FileError::nameTooLong;  // longer than any path the system takes
        return form;
    }
    if (startsWithFolded(full, L"\\\\.\\pipe\\") || startsWithFolded(full, L"\\\\?\\pipe\\")) {
        form.error = FileError::isPipe;
        return form;
    }
    std::wstring_view rest;
    Root root;
    const bool longForm = startsWithFolded(full, L"\\\\?\\");
    if (form.start.valid()) {
        rest = std::wstring_view(full).substr(currentLength);
    } else if (rootOf(full, root)) {
        rest = std::wstring_view(full).substr(root.length);
        form.shown = root.shown;
    } else {
        // "\\.\NUL", "\\.\COM1", "\\.\C:" (a whole volume), and what the system
        // turns reserved names such as "NUL" and "com1.txt" into.
        const bool device = startsWithFolded(full, L"\\\\.\\") || startsWithFolded(full, L"\\\\?\\");
        form.error = device ? FileError::isDevice : FileError::notFound;
        return form;
    }
    // After the drive, a colon names a stream of a file ("c3.exe:x",
    // "c3.exe::$DATA"), which would be read or written in place of the file.
    if (rest.find(L':') != std::wstring_view::npos) {
        form.error = FileError::namesStream;
        return form;
    }
    form.names = namesOf(rest, !longForm);
    form.folderOnly = !rest.empty() && isSeparator(rest.back());
    for (const std::wstring& name : form.names) {
        if (name.size() > nt::longestName) {
            form.error = FileError::nameTooLong;
            return form;
        }
    }
    if (!form.start.valid()) {
        const ULONG share = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;
        NTSTATUS status = nt::openNative(root.native, FILE_READ_ATTRIBUTES | READ_CONTROL, share, FILE_DIRECTORY_FILE,
                                         form.start);
        if (status == nt::statusAccessDenied) {
            status = nt::openNative(root.native, FILE_READ_ATTRIBUTES, share, FILE_DIRECTORY_FILE, form.start);
        }
        if (!NT_SUCCESS(status)) form.error = nt::errorOf(status);
    }
    return form;
}

}  // namespace c3ws::sys
