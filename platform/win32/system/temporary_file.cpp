#include "platform/win32/system/temporary_file.h"

#include <winternl.h>

#include <cstdio>
#include <cstring>
#include <cwchar>
#include <optional>
#include <string_view>
#include <vector>

#include "platform/win32/system/file_seam.h"
#include "platform/win32/system/nt_file.h"
#include "platform/win32/system/file_namespace.h"
#include "platform/win32/system/trust.h"

extern "C" {
BOOLEAN NTAPI SystemFunction036(PVOID buffer, ULONG length);  // RtlGenRandom, advapi32
NTSTATUS NTAPI NtQueryDirectoryFile(HANDLE file, HANDLE event, PIO_APC_ROUTINE routine, PVOID context,
                                    PIO_STATUS_BLOCK io, PVOID information, ULONG length,
                                    FILE_INFORMATION_CLASS kind, BOOLEAN single, PUNICODE_STRING mask,
                                    BOOLEAN restart);
}

namespace c3ws::sys {
namespace {

constexpr std::wstring_view prefix = L".c3widescreen-";
constexpr std::wstring_view suffix = L".tmp";

std::uint64_t timeOf(const FILETIME& time) {
    return (static_cast<std::uint64_t>(time.dwHighDateTime) << 32) | time.dwLowDateTime;
}

// When a process started, which tells it from a later one that took over its number.
std::optional<std::uint64_t> startOf(HANDLE process) {
    FILETIME created, exited, kernel, user;
    if (!GetProcessTimes(process, &created, &exited, &kernel, &user)) return std::nullopt;
    return timeOf(created);
}

std::uint64_t ownStart() {
    static const std::uint64_t start = startOf(GetCurrentProcess()).value_or(0);
    return start;
}

std::wstring freshName() {
    unsigned long long random = 0;
    if (!SystemFunction036(&random, sizeof random)) {
        random = GetTickCount64() ^ (GetCurrentProcessId() * 0x9E3779B97F4A7C15ull);
    }
    wchar_t name[96];
    std::swprintf(name, 96, L"%ls%lu-%llu-%016llx%ls", prefix.data(), GetCurrentProcessId(),
                  static_cast<unsigned long long>(ownStart()), random, suffix.data());
    return name;
}

bool setDeletion(HANDLE file, bool remove) {
    FILE_DISPOSITION_INFO disposition{static_cast<BOOLEAN>(remove ? TRUE : FALSE)};
    return SetFileInformationByHandle(file, FileDispositionInfo, &disposition, sizeof disposition) != 0;
}

struct Owner {
    DWORD pid = 0;
    std::uint64_t start = 0;
};

std::optional<std::uint64_t> numberIn(std::wstring_view& text, bool hex) {
    std::size_t used = 0;
    std::uint64_t value = 0;
    while (used < text.size()) {
        const wchar_t c = text[used];
        int digit = -1;
        if (c >= L'0' && c <= L'9') digit = c - L'0';
        else if (hex && c >= L'a' && c <= L'f') digit = c - L'a' + 10;
        if (digit < 0) break;
        if (value > (~std::uint64_t{0} - static_cast<unsigned>(digit)) / (hex ? 16 : 10)) return std::nullopt;
        value = value * (hex ? 16 : 10) + static_cast<unsigned>(digit);
        ++used;
    }
    if (used == 0) return std::nullopt;
    text.remove_prefix(used);
    return value;
}

// The process a name of the pattern says made it; nothing for any other name.
std::optional<Owner> ownerOfName(std::wstring_view name) {
    if (!name.starts_with(prefix) || !name.ends_with(suffix)) return std::nullopt;
    name.remove_prefix(prefix.size());
    name.remove_suffix(suffix.size());
    const std::optional<std::uint64_t> pid = numberIn(name, false);
    if (!pid || *pid == 0 || *pid > 0xFFFFFFFFu || !name.starts_with(L'-')) return std::nullopt;
    name.remove_prefix(1);
    const std::optional<std::uint64_t> start = numberIn(name, false);
    if (!start || !name.starts_with(L'-')) return std::nullopt;
    name.remove_prefix(1);
    const std::wstring_view random = name;
    if (random.size() != 16 || !numberIn(name, true) || !name.empty()) return std::nullopt;
    return Owner{static_cast<DWORD>(*pid), *start};
}

// Ended for sure: no process has that number, or the one that has it started
// at another time, or it has ended and only its record is left.
bool processGone(const Owner& owner) {
    HANDLE process = OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION | SYNCHRONIZE, FALSE, owner.pid);
    if (process == nullptr) return GetLastError() == ERROR_INVALID_PARAMETER;
    const std::optional<std::uint64_t> start = startOf(process);
    bool gone = false;
    if (start) gone = *start != owner.start || WaitForSingleObject(process, 0) == WAIT_OBJECT_0;
    CloseHandle(process);
    return gone;
}

std::vector<std::wstring> namesOfPattern(HANDLE folder) {
    std::vector<std::wstring> names;
    std::vector<unsigned char> buffer(64 * 1024);
    std::wstring mask = std::wstring(prefix) + L"*";
    UNICODE_STRING pattern{};
    pattern.Buffer = mask.data();
    pattern.Length = pattern.MaximumLength = static_cast<USHORT>(mask.size() * sizeof(wchar_t));
    bool restart = true;
    for (;;) {
        IO_STATUS_BLOCK io{};
        const NTSTATUS status = NtQueryDirectoryFile(folder, nullptr, nullptr, nullptr, &io, buffer.data(),
                                                     static_cast<ULONG>(buffer.size()), FileDirectoryInformation,
                                                     FALSE, restart ? &pattern : nullptr, restart);
        restart = false;
        if (!NT_SUCCESS(status) || io.Information == 0) return names;
        for (std::size_t at = 0;;) {
            const auto* entry = reinterpret_cast<const FILE_DIRECTORY_INFORMATION*>(buffer.data() + at);
            const DWORD skip = FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_REPARSE_POINT;
            if ((entry->FileAttributes & skip) == 0) {
                names.emplace_back(entry->FileName, entry->FileNameLength / sizeof(wchar_t));
            }
            if (entry->NextEntryOffset == 0) break;
            at += entry->NextEntryOffset;
        }
        if (names.size() > 10000) return names;
    }
}

}  // namespace

DWORD Temporary::create() {
    // Read now rather than in the moment between making the file and the rename.
    (void)ownStart();
    static const ACCESS_MASK tries[] = {
        GENERIC_WRITE | DELETE | READ_CONTROL | WRITE_DAC | WRITE_OWNER,
        GENERIC_WRITE | DELETE | READ_CONTROL | WRITE_DAC,
        GENERIC_WRITE | DELETE,
    };
    for (const ACCESS_MASK access : tries) {
        for (int attempt = 0; attempt < 100; ++attempt) {
            std::wstring name = freshName();
            const NTSTATUS status = nt::open(folder_, name, access, 0, FILE_CREATE, FILE_NON_DIRECTORY_FILE, file_);
            if (status == nt::statusNameCollision) continue;
            if (status == nt::statusAccessDenied && access != tries[2]) break;
            if (!NT_SUCCESS(status)) return RtlNtStatusToDosError(status);
            name_ = std::move(name);
            mayChangeRights_ = (access & WRITE_DAC) != 0;
            // Where the mark cannot be set, a kill leaves the file until the next run.
            marked_ = setDeletion(file_.get(), true);
            return ERROR_SUCCESS;
        }
    }
    return ERROR_GEN_FAILURE;  // names taken again and again: no target that exists, "other"
}

DWORD Temporary::moveTo(const std::wstring& target, bool replace) {
    // The deletion mark is lifted only now, so the time in which a kill leaves
    // the file behind is that of these two calls. Were it to stay, closing the
    // handle would delete the file under its new name.
    if (marked_) {
        if (!setDeletion(file_.get(), false)) return GetLastError();
        marked_ = false;
    }
    std::vector<unsigned char> buffer(sizeof(FILE_RENAME_INFORMATION) + target.size() * sizeof(wchar_t));
    auto* rename = reinterpret_cast<FILE_RENAME_INFORMATION*>(buffer.data());
    rename->ReplaceIfExists = replace;
    rename->RootDirectory = folder_;
    rename->FileNameLength = static_cast<ULONG>(target.size() * sizeof(wchar_t));
    std::memcpy(buffer.data() + offsetof(FILE_RENAME_INFORMATION, FileName), target.data(), rename->FileNameLength);
    IO_STATUS_BLOCK io{};
    const NTSTATUS status =
        NtSetInformationFile(file_.get(), &io, rename, static_cast<ULONG>(buffer.size()), FileRenameInformation);
    if (!NT_SUCCESS(status)) return RtlNtStatusToDosError(status);
    // The file has the target's name now, its bytes flushed: whatever closing
    // it says, the write is done.
    name_.clear();
    file_.close();
    return ERROR_SUCCESS;
}

bool Temporary::discard() {
    if (!file_.valid()) return true;
    if (!marked_) marked_ = setDeletion(file_.get(), true);
    file_.close();
    return marked_;
}

void removeAbandonedTemporaries(HANDLE folder) {
    for (const std::wstring& name : namesOfPattern(folder)) {
        const std::optional<Owner> owner = ownerOfName(name);
        if (!owner || (owner->pid == GetCurrentProcessId() && owner->start == ownStart())) continue;
        Handle opened;
        // No sharing: a file its process still has open is not taken from it.
        if (!NT_SUCCESS(nt::open(folder, name, DELETE | READ_CONTROL | FILE_READ_ATTRIBUTES, 0, FILE_OPEN,
                                 FILE_NON_DIRECTORY_FILE | FILE_OPEN_REPARSE_POINT, opened))) {
            continue;
        }
        DWORD attributes = 0, tag = 0;
        if (!nt::attributesOf(opened.get(), attributes, tag) || tag != 0 ||
            (attributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_REPARSE_POINT)) != 0) {
            continue;
        }
        FileNamespace& files = systemNamespace();
        const Held file(files, reinterpret_cast<std::uintptr_t>(opened.release()));
        // The caller's, or, elevated, made under the Administrators it then makes files as.
        const std::optional<std::wstring> fileOwner = files.securityOf(file).owner;
        if (!fileOwner || !isCallersOwn(files.caller(), *fileOwner) || !processGone(*owner)) continue;
        setDeletion(handleOf(file), true);
    }
}

}  // namespace c3ws::sys
