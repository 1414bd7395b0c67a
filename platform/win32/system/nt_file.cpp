/*
 * Wraps the native NT calls the file layer uses. open builds a counted name and calls NtCreateFile
 * relative to a folder handle, and hands the handle over only on success. openNative opens an
 * absolute native name through open. The remaining functions read a handle's identity, its
 * attributes with its reparse tag, and its final path, or map an NTSTATUS to a FileError.
 */
#include "platform/win32/system/nt_file.h"

namespace c3ws::sys::nt {
namespace {

struct AttributeTag {
    ULONG attributes;
    ULONG tag;
};

}  // namespace

NTSTATUS open(HANDLE folder, std::wstring_view name, ACCESS_MASK access, ULONG share, ULONG disposition,
              ULONG options, Handle& opened) {
    // The name is copied because UNICODE_STRING needs a writable buffer that outlives the call.
    // Its length counts bytes without a terminator: "a.txt" gives 10.
    std::wstring text(name);
    UNICODE_STRING unicode{};
    unicode.Buffer = text.data();
    unicode.Length = static_cast<USHORT>(text.size() * sizeof(wchar_t));
    unicode.MaximumLength = unicode.Length;
    OBJECT_ATTRIBUTES attributes{};
    InitializeObjectAttributes(&attributes, &unicode, OBJ_CASE_INSENSITIVE, folder, nullptr);
    IO_STATUS_BLOCK io{};
    HANDLE handle = INVALID_HANDLE_VALUE;
    // SYNCHRONIZE is added because FILE_SYNCHRONOUS_IO_NONALERT needs it on the handle.
    const NTSTATUS status = NtCreateFile(&handle, access | SYNCHRONIZE, &attributes, &io, nullptr, FILE_ATTRIBUTE_NORMAL,
                                         share, disposition, options | FILE_SYNCHRONOUS_IO_NONALERT, nullptr, 0);
    if (NT_SUCCESS(status)) opened = Handle(handle);
    return status;
}

NTSTATUS openNative(std::wstring_view nativeName, ACCESS_MASK access, ULONG share, ULONG options, Handle& opened) {
    // 0xFFFE is the largest even byte count a USHORT length holds, so at most 32767 characters
    // pass.
    if (nativeName.size() * sizeof(wchar_t) > 0xFFFE) return static_cast<NTSTATUS>(0xC0000106);  // name too long
    return open(nullptr, nativeName, access, share, FILE_OPEN, options, opened);
}

FileError errorOf(NTSTATUS status) {
    switch (status) {
        case statusFileIsFolder: return FileError::isFolder;
        // A path through a file, or a file already being deleted, is reported as not found.
        case statusNotAFolder: return FileError::notFound;
        case statusDeletePending: return FileError::notFound;
        default: return errorFrom(RtlNtStatusToDosError(status));
    }
}

bool identityOf(HANDLE file, Identity& identity, DWORD& attributes) {
    BY_HANDLE_FILE_INFORMATION info{};
    if (!GetFileInformationByHandle(file, &info)) return false;
    identity = {info.dwVolumeSerialNumber, info.nFileIndexHigh, info.nFileIndexLow};
    attributes = info.dwFileAttributes;
    return true;
}

bool attributesOf(HANDLE file, DWORD& attributes, DWORD& reparseTag) {
    AttributeTag tag{};
    IO_STATUS_BLOCK io{};
    if (!NT_SUCCESS(NtQueryInformationFile(file, &io, &tag, sizeof tag,
                                           static_cast<FILE_INFORMATION_CLASS>(35 /* FileAttributeTagInformation */)))) {
        return false;
    }
    attributes = tag.attributes;
    // The tag is kept only for a reparse point; for any other file it is 0.
    reparseTag = (tag.attributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0 ? tag.tag : 0;
    return true;
}

std::wstring pathOf(HANDLE file) {
    std::wstring path(MAX_PATH, L'\0');
    for (;;) {
        // When the buffer is too small the call returns the size it needs, including the
        // terminator, and the loop grows the buffer to that. A 300-character path returns 301 from
        // the first call of 260, and the next call fits.
        const DWORD length = GetFinalPathNameByHandleW(file, path.data(), static_cast<DWORD>(path.size()), 0);
        if (length == 0) return {};
        if (length < path.size()) {
            path.resize(length);
            break;
        }
        path.resize(length + 1);
    }
    // "\\?\UNC\srv\share" becomes "\\srv\share": substr(7) keeps "\srv\share" and one backslash
    // goes in front.
    if (path.starts_with(L"\\\\?\\UNC\\")) return L"\\" + path.substr(7);
    if (path.starts_with(L"\\\\?\\")) return path.substr(4);
    return path;
}

bool underWine() {
    // Checked once: ntdll exports wine_get_version only under Wine.
    static const bool wine = [] {
        HMODULE ntdll = GetModuleHandleW(L"ntdll.dll");
        return ntdll != nullptr && GetProcAddress(ntdll, "wine_get_version") != nullptr;
    }();
    return wine;
}

}  // namespace c3ws::sys::nt
