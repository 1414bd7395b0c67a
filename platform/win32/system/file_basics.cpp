/*
 * Maps Windows error codes to FileError, expands a path through GetFullPathNameW, and sorts an
 * open handle by GetFileType. Each of the three is a stand-alone helper for the rest of the file
 * layer.
 */
#include "platform/win32/system/file_basics.h"


namespace c3ws::sys {
namespace {

// Codes the MinGW headers lack.
constexpr DWORD errorElevationRequired = 740;
constexpr DWORD errorVirusInfected = 225;
constexpr DWORD errorVirusDeleted = 226;
constexpr DWORD errorDiskQuotaExceeded = 1295;

}  // namespace

// Many codes fold into one FileError: every missing path, drive, share or unready drive becomes
// notFound, and running out of memory counts as tooLarge alongside an oversized file. Any code not
// listed becomes other.
FileError errorFrom(DWORD code) {
    switch (code) {
        case ERROR_SUCCESS: return FileError::none;
        case ERROR_FILE_NOT_FOUND:
        case ERROR_PATH_NOT_FOUND:
        case ERROR_INVALID_DRIVE:
        case ERROR_BAD_NETPATH:
        case ERROR_BAD_NET_NAME:
        case ERROR_DIRECTORY:
        case ERROR_NOT_READY: return FileError::notFound;
        case ERROR_ACCESS_DENIED:
        case ERROR_NETWORK_ACCESS_DENIED:
        case ERROR_PRIVILEGE_NOT_HELD:
        case errorElevationRequired:
        case errorVirusInfected:
        case errorVirusDeleted: return FileError::accessDenied;
        case ERROR_SHARING_VIOLATION:
        case ERROR_LOCK_VIOLATION:
        case ERROR_USER_MAPPED_FILE:
        case ERROR_BUSY:
        case ERROR_DRIVE_LOCKED: return FileError::inUse;
        case ERROR_WRITE_PROTECT: return FileError::readOnlyDrive;
        case ERROR_DISK_FULL:
        case ERROR_HANDLE_DISK_FULL: return FileError::diskFull;
        case errorDiskQuotaExceeded: return FileError::quotaExceeded;
        case ERROR_FILENAME_EXCED_RANGE: return FileError::nameTooLong;
        case ERROR_CANT_RESOLVE_FILENAME: return FileError::linkLoop;
        case ERROR_NOT_SAME_DEVICE: return FileError::mountPoint;
        case ERROR_TOO_MANY_LINKS: return FileError::tooManyLinks;
        case ERROR_NOT_ENOUGH_MEMORY:
        case ERROR_OUTOFMEMORY:
        case ERROR_FILE_TOO_LARGE: return FileError::tooLarge;
        case ERROR_FILE_EXISTS:
        case ERROR_ALREADY_EXISTS: return FileError::exists;
        default: return FileError::other;
    }
}

// When the buffer is big enough, GetFullPathNameW returns the length written without the
// terminator; otherwise it returns the size needed with it. So a 300-character result first
// returns 301, and after resizing to 301 the next call returns 300.
std::wstring fullPath(const std::wstring& path) {
    std::wstring full(MAX_PATH, L'\0');
    for (;;) {
        const DWORD length =
            GetFullPathNameW(path.c_str(), static_cast<DWORD>(full.size()), full.data(), nullptr);
        // On failure the path comes back as given, so callers always get some text.
        if (length == 0) return path;
        if (length < full.size()) {
            full.resize(length);
            return full;
        }
        // The loop retries in case the needed length has grown since the last call.
        full.resize(length);
    }
}

// Only a disk file yields none; an unknown type or a failed call yields other.
FileError kindOf(HANDLE file) {
    switch (GetFileType(file)) {
        case FILE_TYPE_DISK: return FileError::none;
        case FILE_TYPE_CHAR: return FileError::isDevice;
        case FILE_TYPE_PIPE: return FileError::isPipe;  // sockets too
        default: return FileError::other;
    }
}

}  // namespace c3ws::sys
