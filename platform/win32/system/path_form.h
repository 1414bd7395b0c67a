// How a path the user gave is walked: the root it starts from (a drive's or a
// share's), the names after it, and, for a path in the current folder, how many
// of those names lead to that folder, which the walk must reach again; or why
// the path names no file on a disk at all (a device, a pipe, a stream of a
// file), found from the text alone, before anything is opened. Plain C++ over
// the namespace (file_namespace.h).
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "platform/system.h"
#include "platform/win32/system/file_namespace.h"

namespace c3ws::sys {

struct PathForm {
    FileError error = FileError::none;
    Held start;                       // the root the first name lies in
    std::wstring shown;               // that root as the user is shown it: "C:\", "\\server\share\"
    bool share = false;               // the root of a network share
    std::vector<std::wstring> names;  // the names after it
    bool folderOnly = false;          // the path ends in a separator: it names a folder
    // A path in the current folder (one the user gave without its root): the
    // first toCurrent names lead to that folder, which the walk then reaches
    // again, and names after it are shown as the user gave them, without it.
    std::size_t toCurrent = 0;
    Held current;                     // the current folder as the system holds it; invalid otherwise
};

PathForm formOf(FileNamespace& files, const std::wstring& path);

}  // namespace c3ws::sys
