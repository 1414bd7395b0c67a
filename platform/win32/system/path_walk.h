// Finds the file a path names by walking it one name at a time, each name
// opened relative to the folder before it and never through a link by the
// system's own lookup. A link on the path, the last name included (a junction,
// mount point or symbolic link), is read and followed here, and only where the
// rule for links allows (link_rule.h); otherwise the walk stops, naming the
// link. No link on a network share is followed: where it leads is the
// server's to say. A path in the current folder is walked from its root, so
// that the links on the current folder's own path are judged too, and must
// reach the folder the system holds as current. What the walk found is what
// the caller then uses: the file it ends on is read through the object it
// opened, and a write goes into the folder it hands back.
//
// Wine follows the host's symbolic links itself and shows no reparse point;
// under Wine a name whose object the system places elsewhere than in its
// folder was reached through such a link, and is judged by its owner.
//
// Plain C++ over the namespace (file_namespace.h): the tests run it on a
// namespace of their own.
#pragma once

#include <optional>
#include <string>

#include "platform/system.h"
#include "platform/win32/system/file_namespace.h"

namespace c3ws::sys {

enum class WalkFor {
    reading,            // the last name is opened to be read whole, others kept from writing it
    readingWithFolder,  // the same, and the folder it lies in is handed back too
    writing,            // the last name's folder is held for a write; the name may not exist yet
};

struct Walked {
    FileError error = FileError::none;
    std::optional<RefusedLink> refusedLink;  // with unsafeLink and unfollowableLink
    Held folder;  // the folder the last name lies in (not for reading); writing: held so
                  // that nobody renames or removes it meanwhile
    std::wstring folderShown;  // that folder as the walk reached it: "" or ending in a separator
    std::wstring name;   // the last name in that folder
    Held entry;          // the last name, opened; invalid where it does not exist
    std::wstring shown;  // the last name's path as the walk reached it
    bool throughLink = false;  // a link on the path was followed
};

Walked walkPath(FileNamespace& files, const std::wstring& path, WalkFor purpose);

// The same walk of a name from a folder already held, shown as shown.
Walked walkPathFrom(FileNamespace& files, const Held& folder, const std::wstring& shown, const std::wstring& name,
                    WalkFor purpose);

}  // namespace c3ws::sys
