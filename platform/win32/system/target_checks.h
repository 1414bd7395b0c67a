// What refuses a write's target before anything is made, and why a rename
// over it was refused afterwards. Before: its kind, a name taken, a read-only
// file, and another user's file where that user could change what replaced it
// and the caller is an administrator or the folder lets other users make files
// (as in a game folder under C:\ that Authenticated Users may modify). After:
// the rename is refused with "access denied" for a file another program holds
// open, for a program that is running (its image mapped, no handle open), and
// for a file whose own rights forbid it; the words and the advice differ (quit
// the game, or pick another name), so the file is asked, without changing it.
// Every question goes to the objects the walk held (file_namespace.h).
#pragma once

#include <string>

#include "platform/system.h"
#include "platform/win32/system/file_namespace.h"
#include "platform/win32/system/path_walk.h"

namespace c3ws::sys {

// The checks' answer for the walked target; FileError::none where the write may go ahead.
WriteResult checkWalkedTarget(FileNamespace& files, const Walked& walked, IfExists ifExists);

// The error to report for a rename into the folder refused with `reported`,
// made after a temporary file was made in that very folder: never the folder's
// protection.
FileError whyNotReplaced(FileNamespace& files, const Held& folder, const std::wstring& name, bool existed,
                         FileError reported);

}  // namespace c3ws::sys
