// The operating-system layer on Windows. Paths arrive as UTF-8 and go to the wide
// API, so a game folder under any name works whatever the system's code page.
#include "platform/system.h"

#include <windows.h>
#include <shellapi.h>

#include <vector>

#include "platform/win32/system/file_basics.h"
#include "platform/win32/system/redirection_trust.h"
#include "platform/win32/system/system_library.h"
#include "platform/win32/system/wide_text.h"

namespace c3ws::sys {
namespace {

using win32::narrow;
using win32::widen;

// Before main, in every program of ours: no DLL from the program's folder.
const bool librarySearchRestricted = (restrictLibrarySearch(), true);
// And no junction another user made, where the system can refuse it itself.
const bool othersJunctionsRefused = refuseOthersJunctions();

}  // namespace

bool fileExists(const std::string& path) {
    return GetFileAttributesW(widen(path).c_str()) != INVALID_FILE_ATTRIBUTES;
}

std::string executableDirectory() {
    std::wstring buffer(MAX_PATH, L'\0');
    for (;;) {
        const DWORD length =
            GetModuleFileNameW(nullptr, buffer.data(), static_cast<DWORD>(buffer.size()));
        if (length == 0) return ".";
        if (length < buffer.size()) {
            buffer.resize(length);
            break;
        }
        buffer.resize(buffer.size() * 2);  // cut short: a path longer than MAX_PATH
    }
    const std::size_t separator = buffer.find_last_of(L"\\/");
    if (separator == std::wstring::npos) return ".";
    return narrow(std::wstring_view(buffer).substr(0, separator));
}

bool setWorkingDirectory(const std::string& path) {
    std::wstring wide = widen(path);
    // "C:" alone names the drive's own current folder, not its root.
    if (wide.size() == 2 && wide[1] == L':') wide += L'\\';
    return SetCurrentDirectoryW(wide.c_str()) != 0;
}

char pathSeparator() { return '\\'; }

std::string folderOf(const std::string& path) {
    std::size_t separator = std::string::npos;
    for (std::size_t i = path.size(); i-- > 0;) {
        if (isSeparator(path[i])) {
            separator = i;
            break;
        }
    }
    if (separator == std::string::npos) {
        // "Q:name" lies in that drive's current folder, which a name joined with
        // a separator to "Q:" would miss: it would land in the root.
        if (path.size() >= 2 && path[1] == ':') {
            const std::wstring drive = widen(path.substr(0, 2));
            std::wstring full = fullPath(drive);
            if (full == drive) return path.substr(0, 2) + ".";
            if (full.size() > 3 && isSeparator(full.back())) full.pop_back();
            return narrow(full);
        }
        return ".";
    }
    // A root keeps its separator: "\", "C:\".
    if (separator == 0) return path.substr(0, 1);
    if (separator == 2 && path[1] == ':') return path.substr(0, 3);
    return path.substr(0, separator);
}

std::vector<std::string> utf8Arguments(int argc, char** argv) {
    int count = 0;
    LPWSTR* wide = CommandLineToArgvW(GetCommandLineW(), &count);
    if (wide == nullptr) return {argv, argv + argc};
    std::vector<std::string> arguments;
    arguments.reserve(static_cast<std::size_t>(count));
    for (int i = 0; i < count; ++i) arguments.push_back(narrow(wide[i]));
    LocalFree(wide);
    return arguments;
}

std::optional<std::int32_t> hexTextToInt(std::string_view prefixedText) {
    using StrToIntExA = BOOL(WINAPI*)(LPCSTR, DWORD, int*);
    // Looked up at every call and never released: after the first call the loader
    // only counts a reference. Without the DLL the caller converts portably.
    HMODULE shell = loadSystemLibrary(L"shlwapi.dll");
    FARPROC found = shell != nullptr ? GetProcAddress(shell, "StrToIntExA") : nullptr;
    if (found == nullptr) return std::nullopt;
    const auto convert = reinterpret_cast<StrToIntExA>(reinterpret_cast<void (*)()>(found));
    const std::string text(prefixedText);
    int value = 0;
    convert(text.c_str(), 1 /* STIF_SUPPORT_HEX */, &value);
    return value;
}

}  // namespace c3ws::sys
