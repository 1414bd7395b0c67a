// DLLs from the system folder only. The program is copied into a game folder,
// often one a download went to, where a DLL of a system's name may lie: neither
// a DLL the program loads by name nor one the system loads for it may come from
// there.
#pragma once

#include <windows.h>

namespace c3ws::sys {

// Loads the DLL of that name from the system folder, never from the program's
// folder or the working folder; nullptr where the system has none.
HMODULE loadSystemLibrary(const wchar_t* name);

// Takes the program's folder and the working folder out of the search for
// every DLL loaded by name from now on. The system layer does this before main.
void restrictLibrarySearch();

}  // namespace c3ws::sys
