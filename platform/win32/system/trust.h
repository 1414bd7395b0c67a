// Whom the program trusts with the files it reads and writes: the user who
// runs it and the system (Administrators, SYSTEM, TrustedInstaller), who could
// do anything to them anyway. And the question asked of every link and of
// every file replaced: whom else a DACL lets change it. Rights keep Windows'
// numbers; plain C++.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "platform/win32/system/file_namespace.h"

namespace c3ws::sys::rights {

inline constexpr std::uint32_t writeData = 0x2;  // FILE_WRITE_DATA; of a folder FILE_ADD_FILE
inline constexpr std::uint32_t appendData = 0x4;  // of a folder FILE_ADD_SUBDIRECTORY
inline constexpr std::uint32_t writeExtendedAttributes = 0x10;
inline constexpr std::uint32_t deleteChild = 0x40;  // FILE_DELETE_CHILD, of a folder
inline constexpr std::uint32_t writeAttributes = 0x100;
inline constexpr std::uint32_t remove = 0x10000;  // DELETE
inline constexpr std::uint32_t writeDac = 0x40000;
inline constexpr std::uint32_t writeOwner = 0x80000;
inline constexpr std::uint32_t genericAll = 0x10000000;
inline constexpr std::uint32_t genericWrite = 0x40000000;

// Every right that lets its holder change a file or where a link leads, or
// give themselves that right.
inline constexpr std::uint32_t anyWrite =
    writeData | appendData | writeExtendedAttributes | writeAttributes | remove | writeDac | writeOwner;

}  // namespace c3ws::sys::rights

namespace c3ws::sys {

inline constexpr std::wstring_view everyoneSid = L"S-1-1-0";

bool isTrusted(const Caller& caller, const std::wstring& sid);

// What the program itself makes is owned so: by the user, or where the user
// runs it elevated, by Administrators (the token's default owner).
bool isCallersOwn(const Caller& caller, const std::wstring& owner);

// The first SID outside the trusted set that the DACL gives any of the rights
// to; nothing where it gives them to none. A missing DACL gives them to
// Everyone. Entries that only pass rights on to new files (inherit-only) give
// nothing here; a deny entry is not counted against a grant, so that no order
// of entries can hide one.
std::optional<std::wstring> grantedToOthers(const Dacl& dacl, const Caller& caller, std::uint32_t anyOf);

// Whether an entry gives rights (an allow entry of any kind) to the object it is on.
bool grantsHere(const AccessEntry& entry);

// The rights an entry's mask stands for, with the generic rights spelled out as
// a file's.
std::uint32_t fileRightsOf(std::uint32_t mask);

}  // namespace c3ws::sys
