// The system's answers to the walk's questions (file_namespace.h): native
// opens relative to a held handle, the file's attributes and reparse data, its
// owner and DACL, the caller's token.
#include <windows.h>
#include <aclapi.h>
#include <sddl.h>
#include <winioctl.h>
#include <winternl.h>

#include <memory>

#include "platform/win32/system/access_list.h"
#include "platform/win32/system/file_namespace.h"
#include "platform/win32/system/file_seam.h"
#include "platform/win32/system/nt_file.h"
#include "platform/win32/system/path_text.h"
#include "platform/win32/system/wide_text.h"

extern "C" {
// fullPath holds this lock while it reads the full path and the current folder, so the two agree.
NTSYSAPI VOID NTAPI RtlAcquirePebLock();
NTSYSAPI VOID NTAPI RtlReleasePebLock();
}

namespace c3ws::sys {
namespace seam {

// One instance for the process with both pointers null. Tests set them; securityOf reads ownerOf.
FileSeam& fileSeam() {
    static FileSeam seam;
    return seam;
}

}  // namespace seam

namespace {

// Used for looks and roots, so holding a handle blocks no other program's reads, writes or
// deletes.
constexpr ULONG shareAll = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;
// A device characteristics bit; remote tests it.
constexpr ULONG fileRemoteDevice = 0x10;  // FILE_REMOTE_DEVICE
// outcome never counts this status as opened; it falls through to failed with the error it maps
// to.
constexpr NTSTATUS statusStoppedOnSymlink = static_cast<NTSTATUS>(0x8000002D);

// The start of the process parameters, as every Windows since NT 3.1 (and
// Wine) lays them out: the current folder's path and the handle the system
// keeps open on it.
struct ProcessParameters {
    // Only currentFolder and currentFolderHandle are read; the fields before them place those two
    // at their offsets.
    ULONG maximumLength, length, flags, debugFlags;
    HANDLE console;
    ULONG consoleFlags;
    HANDLE input, output, error;
    UNICODE_STRING currentFolder;
    HANDLE currentFolderHandle;
};

// The process's own parameters, located once and null where the query fails. The pointer stays
// live, so later reads see a changed current folder; that is why fullPath takes the lock.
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

struct DeviceInformation {
    ULONG deviceType;
    ULONG characteristics;
};

// Empty for a null SID or a failed conversion; the system's string is freed after it is copied.
std::wstring textOf(PSID sid) {
    LPWSTR text = nullptr;
    if (sid == nullptr || !ConvertSidToStringSidW(sid, &text)) return {};
    std::wstring result(text);
    LocalFree(text);
    return result;
}

// The union holds the header plus the largest SID, so one call suffices; the SID pointer the call
// writes points into this buffer. Any failure gives an empty string.
std::wstring tokenSid(HANDLE token, TOKEN_INFORMATION_CLASS kind) {
    union {
        TOKEN_USER user;
        TOKEN_OWNER owner;
        unsigned char bytes[sizeof(TOKEN_USER) + SECURITY_MAX_SID_SIZE];
    } buffer{};
    DWORD size = 0;
    if (!GetTokenInformation(token, kind, &buffer, sizeof buffer, &size)) return {};
    return textOf(kind == TokenUser ? buffer.user.User.Sid : buffer.owner.Owner);
}

// Where the token cannot be opened, every field keeps its default. elevated is true only when the
// elevation query succeeds and reports elevation.
Caller readCaller() {
    Caller caller;
    HANDLE token = nullptr;
    if (!OpenProcessToken(GetCurrentProcess(), TOKEN_QUERY, &token)) return caller;
    caller.user = tokenSid(token, TokenUser);
    caller.defaultOwner = tokenSid(token, TokenOwner);
    TOKEN_ELEVATION elevation{};
    DWORD size = 0;
    caller.elevated = GetTokenInformation(token, TokenElevation, &elevation, sizeof elevation, &size) &&
                      elevation.TokenIsElevated != 0;
    CloseHandle(token);
    return caller;
}

// Each Held carries a raw HANDLE as an integer, and close is what closes it.
class NtNamespace final : public FileNamespace {
public:
    FullPath fullPath(const std::wstring& path) override {
        FullPath result;
        // The full form and the current folder read under the lock that
        // guards the current folder, so that the one is the other.
        RtlAcquirePebLock();
        // Two calls: the first gives the size including the terminator, the second the length
        // without it. For "a.txt" in C:\x, needed is 11 and length 10. Any other outcome leaves
        // full empty.
        const DWORD needed = GetFullPathNameW(path.c_str(), 0, nullptr, nullptr);
        if (needed != 0) {
            result.full.resize(needed);
            const DWORD length = GetFullPathNameW(path.c_str(), needed, result.full.data(), nullptr);
            result.full.resize(length < needed ? length : 0);
        }
        const ProcessParameters* process = parameters();
        // The system's own handle is opened again with an empty name, so the result holds a handle
        // of its own that stays valid after the current folder changes.
        if (process != nullptr && process->currentFolderHandle != nullptr) {
            result.currentFolder.assign(process->currentFolder.Buffer, process->currentFolder.Length / sizeof(wchar_t));
            Handle current;
            if (NT_SUCCESS(nt::open(process->currentFolderHandle, L"", FILE_READ_ATTRIBUTES | READ_CONTROL, shareAll,
                                    FILE_OPEN, FILE_DIRECTORY_FILE, current))) {
                result.current = held(std::move(current));
            }
        }
        RtlReleasePebLock();
        return result;
    }

    Opened openRoot(const std::wstring& native) override {
        Handle root;
        NTSTATUS status = nt::openNative(native, FILE_READ_ATTRIBUTES | READ_CONTROL, shareAll, FILE_DIRECTORY_FILE, root);
        // A root whose rights cannot be read is still opened; its rights then count as unknown.
        if (status == nt::statusAccessDenied) {
            status = nt::openNative(native, FILE_READ_ATTRIBUTES, shareAll, FILE_DIRECTORY_FILE, root);
        }
        return outcome(status, std::move(root));
    }

    Opened open(const Held& folder, std::wstring_view name, OpenAs as) override {
        ACCESS_MASK access = FILE_READ_ATTRIBUTES | READ_CONTROL;
        // By default the link itself is opened, not what it leads to; lookThrough clears this so
        // the system follows it.
        ULONG share = shareAll, options = FILE_OPEN_REPARSE_POINT;
        switch (as) {
            case OpenAs::look: break;
            case OpenAs::lookThrough: options = 0; break;
            case OpenAs::read:
            case OpenAs::readThrough:
                // Share mode read only: a program that is writing the file keeps
                // us out, and nobody can start writing it while we read.
                access = GENERIC_READ;
                share = FILE_SHARE_READ;
                options = FILE_NON_DIRECTORY_FILE | FILE_SEQUENTIAL_ONLY |
                          (as == OpenAs::read ? FILE_OPEN_REPARSE_POINT : 0);
                break;
            case OpenAs::holdFolder:
                access = FILE_LIST_DIRECTORY | FILE_TRAVERSE | FILE_READ_ATTRIBUTES | READ_CONTROL;
                // No FILE_SHARE_DELETE: while held, nobody can open the folder for deletion, so it
                // cannot be renamed or removed.
                share = FILE_SHARE_READ | FILE_SHARE_WRITE;
                options = FILE_DIRECTORY_FILE;
                break;
            case OpenAs::probeAlone:
                // Sharing nothing: any other handle open on the file shows as a
                // sharing violation. A running program's image holds no handle.
                access = DELETE | FILE_READ_ATTRIBUTES;
                share = 0;
                options = FILE_NON_DIRECTORY_FILE | FILE_OPEN_REPARSE_POINT;
                break;
            // All sharing is kept: this asks only whether write access would be granted.
            case OpenAs::probeWrite:
                access = FILE_WRITE_DATA;
                options = FILE_NON_DIRECTORY_FILE | FILE_OPEN_REPARSE_POINT;
                break;
        }
        Handle opened;
        NTSTATUS status = nt::open(handleOf(folder), name, access, share, FILE_OPEN, options, opened);
        if (status == nt::statusAccessDenied && (as == OpenAs::look || as == OpenAs::lookThrough)) {
            // Its owner and rights stay unknown, which refuses it where it is a link.
            status = nt::open(handleOf(folder), name, FILE_READ_ATTRIBUTES, share, FILE_OPEN, options, opened);
        }
        if (status == nt::statusAccessDenied && as == OpenAs::holdFolder) {
            // A folder one may put files in but not read the rights of (a drop
            // box): held all the same; its rights count as unknown.
            status = nt::open(handleOf(folder), name, access & ~READ_CONTROL, share, FILE_OPEN, options, opened);
        }
        return outcome(status, std::move(opened));
    }

    std::optional<Facts> factsOf(const Held& object) override {
        const HANDLE handle = handleOf(object);
        Facts facts;
        DWORD attributes = 0, tag = 0;
        if (!nt::attributesOf(handle, attributes, tag)) return std::nullopt;
        facts.attributes = attributes;
        facts.reparseTag = tag;
        return facts;
    }

    FileError kindOf(const Held& object) override { return sys::kindOf(handleOf(object)); }

    // The two halves make one number: high 1 and low 2 give 0x100000002.
    std::optional<FileIdentity> identityOf(const Held& object) override {
        nt::Identity identity;
        DWORD attributes = 0;
        if (!nt::identityOf(handleOf(object), identity, attributes)) return std::nullopt;
        return FileIdentity{identity.volume, (static_cast<std::uint64_t>(identity.high) << 32) | identity.low};
    }

    // False where the query fails as well as for a local volume.
    bool remote(const Held& object) override {
        DeviceInformation device{};
        IO_STATUS_BLOCK io{};
        return NT_SUCCESS(NtQueryVolumeInformationFile(handleOf(object), &io, &device, sizeof device,
                                                       static_cast<FS_INFORMATION_CLASS>(4 /* FileFsDeviceInformation */))) &&
               (device.characteristics & fileRemoteDevice) != 0;
    }

    std::optional<std::vector<std::uint8_t>> reparseDataOf(const Held& object) override {
        // The buffer is as large as any reparse data can be, then cut to the bytes returned.
        std::vector<std::uint8_t> data(MAXIMUM_REPARSE_DATA_BUFFER_SIZE);
        DWORD got = 0;
        if (!DeviceIoControl(handleOf(object), FSCTL_GET_REPARSE_POINT, nullptr, 0, data.data(),
                             static_cast<DWORD>(data.size()), &got, nullptr)) {
            return std::nullopt;
        }
        data.resize(got);
        return data;
    }

    Security securityOf(const Held& object) override {
        Security security;
        PSID owner = nullptr;
        PACL dacl = nullptr;
        PSECURITY_DESCRIPTOR descriptor = nullptr;
        // Where owner and DACL cannot both be read, the owner alone is tried and dacl stays unset,
        // which judgeLink refuses as unreadable.
        if (GetSecurityInfo(handleOf(object), SE_FILE_OBJECT, OWNER_SECURITY_INFORMATION | DACL_SECURITY_INFORMATION,
                            &owner, nullptr, &dacl, nullptr, &descriptor) == ERROR_SUCCESS) {
            security.owner = textOf(owner);
            if (security.owner->empty()) security.owner.reset();
            Dacl read;
            // A null DACL is recorded as none (open to everyone), which differs from unreadable. A
            // list that readAccessList cannot parse leaves dacl unset.
            if (dacl == nullptr) {
                read.none = true;
                security.dacl = read;
            } else if (readAccessList({reinterpret_cast<const std::uint8_t*>(dacl), dacl->AclSize}, read.entries)) {
                security.dacl = std::move(read);
            }
            LocalFree(descriptor);
        } else if (GetSecurityInfo(handleOf(object), SE_FILE_OBJECT, OWNER_SECURITY_INFORMATION, &owner, nullptr,
                                   nullptr, nullptr, &descriptor) == ERROR_SUCCESS) {
            security.owner = textOf(owner);
            if (security.owner->empty()) security.owner.reset();
            LocalFree(descriptor);
        }
        // The test's owner replaces what was read only when it is not empty, and it is looked up
        // by the handle's final path.
        if (const auto seamed = seam::fileSeam().ownerOf) {
            std::wstring stand = seamed(placeOf(object));
            if (!stand.empty()) security.owner = std::move(stand);
        }
        return security;
    }

    const Caller& caller() override {
        // Read once per process on first use.
        static const Caller caller = readCaller();
        return caller;
    }

    // Falls back to the SID text where it does not parse or names no account found; names longer
    // than the 256-character buffers fall back too. Gives "domain\name", or the bare name when
    // there is no domain.
    std::string accountName(const std::wstring& sid) override {
        PSID binary = nullptr;
        if (sid.empty() || !ConvertStringSidToSidW(sid.c_str(), &binary)) return win32::narrow(sid);
        wchar_t name[256], domain[256];
        DWORD nameLength = 256, domainLength = 256;
        SID_NAME_USE use;
        const bool found =
            LookupAccountSidW(nullptr, binary, name, &nameLength, domain, &domainLength, &use) && nameLength > 0;
        LocalFree(binary);
        if (!found) return win32::narrow(sid);
        return win32::narrow(domainLength > 0 ? std::wstring(domain) + L"\\" + name : std::wstring(name));
    }

    bool followsHostLinks() override { return nt::underWine(); }

    std::wstring placeOf(const Held& object) override { return nt::pathOf(handleOf(object)); }

    // Ordinal and case-insensitive, with no locale rules.
    bool sameName(std::wstring_view a, std::wstring_view b) override {
        return CompareStringOrdinal(a.data(), static_cast<int>(a.size()), b.data(), static_cast<int>(b.size()), TRUE) ==
               CSTR_EQUAL;
    }

    void close(std::uintptr_t value) override { CloseHandle(reinterpret_cast<HANDLE>(value)); }

private:
    // Ownership moves to the Held, which later returns the value to close.
    Held held(Handle handle) { return Held(*this, reinterpret_cast<std::uintptr_t>(handle.release())); }

    // Only a successful open hands out the handle. The named statuses become their outcomes, and
    // any other failure carries the FileError that errorOf gives.
    Opened outcome(NTSTATUS status, Handle opened) {
        Opened result;
        if (NT_SUCCESS(status) && status != statusStoppedOnSymlink) {
            result.outcome = Opening::opened;
            result.held = held(std::move(opened));
            return result;
        }
        switch (status) {
            case nt::statusNameNotFound:
            case nt::statusNoSuchFile: result.outcome = Opening::missing; break;
            case nt::statusSharingViolation: result.outcome = Opening::shared; break;
            case nt::statusUserMappedFile: result.outcome = Opening::mapped; break;
            default:
                result.outcome = Opening::failed;
                result.error = nt::errorOf(status);
                break;
        }
        return result;
    }
};

}  // namespace

FileNamespace& systemNamespace() {
    static NtNamespace files;
    return files;
}

}  // namespace c3ws::sys
