// Paths as text, the way Windows reads them: separators, the root a path
// starts with, the names after it. Plain C++, with no system call, so that the
// walk built on it runs anywhere.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace c3ws::sys {

bool isSeparator(wchar_t c);
bool isSeparator(char c);

// "C:\…", "\…", "\\…": a path the current folder plays no part in.
bool isAbsolute(std::wstring_view path);

// Compares with the letters A to Z folded, as far as paths need it.
bool startsWithFolded(std::wstring_view text, std::wstring_view prefix);

// The native name of the root a "C:\", "\\server\share\", "\\?\Volume{…}\" or
// "\??\C:\" form starts with, its length in the text, how it is shown, and
// whether it is a share's; false where the text starts with no root of a disk
// ("\??\GLOBALROOT\…", "\Device\…", "\\.\pipe\…").
struct Root {
    std::wstring native;
    std::size_t length = 0;
    std::wstring shown;
    bool share = false;
};
bool rootOf(std::wstring_view text, Root& root);

// The names of a path's rest, split at its separators; empty parts dropped.
std::vector<std::wstring> namesOf(std::wstring_view rest, bool slashSeparates);

// A folder's shown path joined with a name in it.
std::wstring joined(const std::wstring& folder, const std::wstring& name);

// A folder's shown path as a prefix for names: "" or ending in a separator.
std::wstring asFolder(const std::wstring& shown);

// A folder's path without the separator it ends in, but for a root's ("C:" stays).
std::wstring withoutSeparator(std::wstring path);

// UTF-16 (or, where wchar_t is wider, code points) as UTF-8; a lone surrogate
// as U+FFFD.
std::string utf8Of(std::wstring_view text);

}  // namespace c3ws::sys
