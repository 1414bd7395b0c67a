// How a path the user gave is walked: the folder the walk starts from (the
// current folder's own handle for a relative path, a drive's or share's root
// otherwise) and the names after it; or why the path names no file on a disk
// at all (a device, a pipe, a stream of a file), found from the text alone,
// before anything is opened.
#pragma once

#include <string>
#include <vector>

#include "platform/system.h"
#include "platform/win32/system/file_basics.h"

namespace c3ws::sys {

struct PathForm {
    FileError error = FileError::none;
    Handle start;                     // the folder the first name lies in
    std::wstring shown;               // that folder as the user is shown it: "" for the current folder
    std::vector<std::wstring> names;  // the names after it
    bool folderOnly = false;          // the path ends in a separator: it names a folder
};

PathForm formOf(const std::wstring& path);

// The native name of the root a "C:\", "\\server\share\", "\\?\Volume{…}\" or
// "\??\C:\" form starts with, its length in the text, and how it is shown;
// false where the text starts with no root of a disk.
struct Root {
    std::wstring native;
    std::size_t length = 0;
    std::wstring shown;
};
bool rootOf(const std::wstring& text, Root& root);

// The names of a path's rest, split at its separators; empty parts dropped.
std::vector<std::wstring> namesOf(std::wstring_view rest, bool slashSeparates);

// A folder's shown path joined with a name in it.
std::wstring joined(const std::wstring& folder, const std::wstring& name);

}  // namespace c3ws::sys
