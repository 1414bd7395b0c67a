// Finds a file the program reads or writes by walking its path one name at a
// time, each name opened relative to the folder before it and never through a
// symbolic link by the kernel's own lookup. What the walk checked is what the
// caller then uses: every later step is relative to the descriptors it hands
// back, and no path is looked up again.
//
// A link is read and followed here, on any part of the path the last one
// included, and only when it belongs to the user who runs the program or to
// root. Who could have put it there decides, not where it lies: another user's
// link is refused in a sticky /tmp, in a game folder a group may write, and in
// a folder of that user alike, whatever the machine's protected_symlinks
// setting. A link of /proc (/dev/fd/N, /dev/stdout, /proc/PID/root) stands for
// an open file rather than for its text; it is followed only where its text
// leads to that very file, which a deleted file, a pipe or another mount
// namespace's root does not. One that stands for a folder (/proc/PID/root,
// /proc/PID/cwd, a folder held open) is followed only for a process of this
// mount namespace: another may share the folder and still mount other file
// systems below it, and the names after the link would be looked up in this
// namespace's mounts.
#pragma once

#include <sys/stat.h>

#include <optional>
#include <string>

#include "platform/posix/descriptor.h"
#include "platform/system.h"

namespace c3ws::sys {

struct Walked {
    FileError error = FileError::none;
    std::optional<RefusedLink> refusedLink;  // the link not followed, where the error names one

    Descriptor folder;       // the folder the target's name lies in
    std::string folderPath;  // that folder as the walk reached it, for messages ("" or ending in '/')
    std::string name;        // the target's name in it; never a symbolic link
    Descriptor entry;        // the target itself (O_PATH), when it exists
    struct stat info {};     // of entry, when it exists
    bool reachedThroughLink = false;  // the path's last name was a link
    bool linkFollowed = false;        // a link was followed anywhere on the path
};

// Whether two stats are of one file: the same device and inode.
inline bool sameFile(const struct stat& a, const struct stat& b) { return a.st_dev == b.st_dev && a.st_ino == b.st_ino; }

Walked walkPath(const std::string& path);

// The same walk from a folder already held (its descriptor handed over), shown
// as startShown ("" or ending in '/'); an absolute path starts at the root.
Walked walkPathFrom(Descriptor start, std::string startShown, const std::string& path);

}  // namespace c3ws::sys
