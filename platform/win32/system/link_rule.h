// Whose links are followed. Anyone may make a junction in a folder they may
// write, and with Developer Mode a symbolic link; a program run as
// administrator that followed it would replace or read whatever it leads to.
// A link is followed only when it belongs to the user who runs the program or
// to the system (Administrators, SYSTEM, TrustedInstaller), whatever the
// machine's settings.
#pragma once

#include <windows.h>

#include <string>

namespace c3ws::sys {

// The owner of the open file or link, as a SID string; empty where it cannot
// be read. The test seam's answer, where it gives one, stands in for the
// system's.
std::wstring ownerOf(HANDLE file, const std::wstring& shownPath);

// May a link of that owner be followed?
bool mayFollow(const std::wstring& ownerSid);

// True when the owner is the user who runs the program.
bool isCaller(const std::wstring& ownerSid);

// The owner as the system names it ("DOMAIN\name"), or the SID string where
// it has no name for it.
std::string accountName(const std::wstring& ownerSid);

}  // namespace c3ws::sys
