// The native file calls the layer is built on: a name opened relative to the
// handle of the folder it lies in (never a path the system looks up whole), a
// handle opened again with other rights, what an open handle is, and the words
// for the NTSTATUS codes these calls return.
#pragma once

#include <windows.h>
#include <winternl.h>

#include <string>
#include <string_view>

#include "platform/system.h"
#include "platform/win32/system/file_basics.h"

namespace c3ws::sys::nt {

constexpr NTSTATUS statusAccessDenied = static_cast<NTSTATUS>(0xC0000022);
constexpr NTSTATUS statusNameCollision = static_cast<NTSTATUS>(0xC0000035);
constexpr NTSTATUS statusNameNotFound = static_cast<NTSTATUS>(0xC0000034);
constexpr NTSTATUS statusPathNotFound = static_cast<NTSTATUS>(0xC000003A);
constexpr NTSTATUS statusNoSuchFile = static_cast<NTSTATUS>(0xC000000F);
constexpr NTSTATUS statusSharingViolation = static_cast<NTSTATUS>(0xC0000043);
constexpr NTSTATUS statusUserMappedFile = static_cast<NTSTATUS>(0xC0000243);
constexpr NTSTATUS statusFileIsFolder = static_cast<NTSTATUS>(0xC00000BA);
constexpr NTSTATUS statusNotAFolder = static_cast<NTSTATUS>(0xC0000103);
constexpr NTSTATUS statusDeletePending = static_cast<NTSTATUS>(0xC0000056);


// Opens the name relative to the folder's handle, synchronously. An empty name
// opens the folder's own object again, with the rights and sharing asked for.
NTSTATUS open(HANDLE folder, std::wstring_view name, ACCESS_MASK access, ULONG share, ULONG disposition,
              ULONG options, Handle& opened);

// Opens an absolute native name ("\??\C:\").
NTSTATUS openNative(std::wstring_view nativeName, ACCESS_MASK access, ULONG share, ULONG options, Handle& opened);

// The file error a status stands for.
FileError errorOf(NTSTATUS status);

// What tells one file from another: the volume and the file's number on it.
struct Identity {
    DWORD volume = 0;
    DWORD high = 0, low = 0;
    bool operator==(const Identity&) const = default;
};

bool identityOf(HANDLE file, Identity& identity, DWORD& attributes);

// The file's attributes and, for a reparse point, its tag (0 otherwise).
bool attributesOf(HANDLE file, DWORD& attributes, DWORD& reparseTag);

// The path the system gives an open handle, without the "\\?\" it starts with;
// empty where it gives none.
std::wstring pathOf(HANDLE file);

// True when the program runs under Wine, whose file system is the host's.
bool underWine();

}  // namespace c3ws::sys::nt
