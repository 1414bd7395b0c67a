#include "platform/win32/system/system_library.h"

#include <string>

namespace c3ws::sys {
namespace {

// Flags that Windows 7 has only with update KB2533623 (and every later Windows).
constexpr DWORD searchSystem32 = 0x00000800;  // LOAD_LIBRARY_SEARCH_SYSTEM32

using SetDefaultDllDirectoriesFunction = BOOL(WINAPI*)(DWORD);

// Kernel32 is in every process already: looking into it loads nothing.
SetDefaultDllDirectoriesFunction setDefaultDllDirectories() {
    HMODULE kernel = GetModuleHandleW(L"kernel32.dll");
    return kernel != nullptr ? reinterpret_cast<SetDefaultDllDirectoriesFunction>(
                                   reinterpret_cast<void*>(GetProcAddress(kernel, "SetDefaultDllDirectories")))
                             : nullptr;
}

}  // namespace

HMODULE loadSystemLibrary(const wchar_t* name) {
    if (setDefaultDllDirectories() != nullptr) return LoadLibraryExW(name, nullptr, searchSystem32);
    // Without the flag: the full path in the system folder.
    wchar_t folder[MAX_PATH];
    const UINT length = GetSystemDirectoryW(folder, MAX_PATH);
    if (length == 0 || length >= MAX_PATH) return nullptr;
    const std::wstring path = std::wstring(folder, length) + L"\\" + name;
    return LoadLibraryExW(path.c_str(), nullptr, LOAD_WITH_ALTERED_SEARCH_PATH);
}

void restrictLibrarySearch() {
    if (const auto restrict = setDefaultDllDirectories()) {
        if (restrict(searchSystem32)) return;
    }
    // Older systems: at least the working folder is out of the search.
    SetDllDirectoryW(L"");
}

}  // namespace c3ws::sys
