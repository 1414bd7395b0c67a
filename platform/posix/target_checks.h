// What refuses a write's target before anything is made: its kind, a file of
// the kernel, a folder of the system's own (/dev, /proc, /sys), a name taken,
// a folder that forbids renames, a mount point, another user's file in a
// shared sticky folder, a read-only file or one this process may not write.
// Every check asks the descriptors the walk handed back, never a path.
#pragma once

#include "platform/posix/path_walk.h"
#include "platform/system.h"

namespace c3ws::sys {

// The checks' answer for the walked target; FileError::none where the write may go ahead.
WriteResult checkWalkedTarget(const Walked& walked, IfExists ifExists);

// An append-only or immutable folder takes no rename (and an immutable one no
// new file): nothing is to be made in it that could not be taken back. Asked
// of the folder's descriptor, also where it is held as a path only (a folder
// the caller may write but not list); false where the file system keeps no
// such flags.
bool folderLocked(int folder);

}  // namespace c3ws::sys
