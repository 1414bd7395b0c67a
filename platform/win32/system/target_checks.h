// Why a file could not be replaced. The rename over it is refused with "access
// denied" for a file another program holds open, for a program that is running
// (its image mapped, with no handle open), and for a file whose own rights
// forbid it; the words and the advice differ (quit the game, or the program,
// or pick another name), so the file is asked, without changing it.
#pragma once

#include <windows.h>

#include <string>

#include "platform/system.h"

namespace c3ws::sys {

// The error to report for a rename into the folder refused with `reported`,
// made after a temporary file was made in that very folder: never the folder's
// protection.
FileError whyNotReplaced(HANDLE folder, const std::wstring& name, bool existed, FileError reported);

}  // namespace c3ws::sys
