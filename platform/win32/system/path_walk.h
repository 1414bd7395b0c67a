// Finds the file a path names by walking it one name at a time, each name
// opened relative to the handle of the folder before it and never through a
// link by the system's own lookup (FILE_OPEN_REPARSE_POINT). A link on the
// path, the last name included (a junction, mount point or symbolic link), is
// read and followed here, and only when its owner is one the program trusts
// (owner_rule.h); otherwise the walk stops, naming the link. What the walk
// found is what the caller then uses: the file it ends on is read through the
// handle it opened, and a write goes into the folder handle it hands back.
//
// Wine follows the host's symbolic links itself and shows no reparse point on
// the handle; under Wine a name whose handle the system places elsewhere than
// in its folder was reached through such a link, and is judged as one.
#pragma once

#include <optional>
#include <string>

#include "platform/system.h"
#include "platform/win32/system/file_basics.h"

namespace c3ws::sys {

enum class WalkFor {
    reading,  // the last name is opened to be read whole, others kept from writing it
    writing,  // the last name's folder is held for a write; the name may not exist yet
};

struct Walked {
    FileError error = FileError::none;
    std::optional<RefusedLink> refusedLink;  // with FileError::unsafeLink
    Handle folder;       // the folder the last name lies in; writing: held without delete sharing
    std::wstring folderShown;  // that folder as the walk reached it: "" or ending in a separator
    std::wstring name;   // writing: the last name in that folder
    Handle entry;        // the last name, opened; invalid where it does not exist
    std::wstring shown;  // the last name's path as the walk reached it
    bool throughLink = false;  // a link on the path was followed
};

Walked walkPath(const std::wstring& path, WalkFor purpose);

// The same walk of a name from a folder already held, shown as shown.
Walked walkPathFrom(HANDLE start, const std::wstring& shown, const std::wstring& name, WalkFor purpose);

}  // namespace c3ws::sys
