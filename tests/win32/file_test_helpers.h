// What the Windows file tests share: checks that count and say what failed,
// the names of the file errors, and files made and read in one call.
#pragma once

#include <windows.h>

#include <cstdio>
#include <string>
#include <vector>

#include "platform/system.h"
#include "platform/win32/system/wide_text.h"

namespace c3ws::wintest {

// Counters shared by every test file that includes this header; check adds to them and finish
// reports them.
inline int passed = 0, failed = 0;

inline void check(bool ok, const std::string& what) {
    ok ? ++passed : ++failed;
    if (!ok) std::printf("FAILED: %s\n", what.c_str());
}

// Indexed by the error's numeric value, so the names must stay in the same order as
// sys::FileError's values.
inline const char* nameOf(sys::FileError e) {
    static const char* names[] = {"none",          "notFound",      "isFolder",    "accessDenied",
                                  "inUse",         "diskFull",      "tooLarge",    "other",
                                  "isPipe",        "isDevice",      "isSocket",    "exists",
                                  "nameTooLong",   "linkLoop",      "readOnlyDrive", "quotaExceeded",
                                  "mountPoint",    "tooManyLinks",  "unsafeLink",  "targetChanged",
                                  "readOnlyFile",  "protectedFile", "runningProgram", "othersFile",
                                  "folderLocked",  "temporaryGone", "inputChanged", "deletedFile",
                                  "linkElsewhere", "namesStream",   "folderMoved",   "unfollowableLink",
                                  "notOnDisk",     "systemFolder"};
    return names[static_cast<int>(e)];
}

inline void expectError(sys::FileError got, sys::FileError wanted, const std::string& what) {
    // The message shows both names, e.g. "held target: accessDenied, wanted inUse".
    check(got == wanted, what + ": " + nameOf(got) + ", wanted " + nameOf(wanted));
}

inline std::vector<std::uint8_t> bytesOf(const std::string& text) { return {text.begin(), text.end()}; }

// Made and read with the plain API, so that the layer under test checks itself
// against something else.
inline void writeFile(const std::string& path, const std::string& text) {
    // CREATE_ALWAYS empties an existing file first, and share mode 0 keeps other opens out until
    // CloseHandle.
    HANDLE file = CreateFileW(win32::widen(path).c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
    DWORD written = 0;
    WriteFile(file, text.data(), static_cast<DWORD>(text.size()), &written, nullptr);
    CloseHandle(file);
}

inline std::string contentOf(const std::string& path) {
    HANDLE file = CreateFileW(win32::widen(path).c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0,
                              nullptr);
    // A marker text rather than an empty string, so a failed comparison shows that the file was
    // absent.
    if (file == INVALID_HANDLE_VALUE) return "(missing)";
    // One ReadFile of at most 4096 bytes, then cut to the count read: a 5-byte file yields its 5
    // bytes; anything past 4096 is dropped.
    std::string text(4096, '\0');
    DWORD read = 0;
    ReadFile(file, text.data(), static_cast<DWORD>(text.size()), &read, nullptr);
    CloseHandle(file);
    text.resize(read);
    return text;
}

inline bool exists(const std::string& path) {
    // Any name with attributes counts, so folders exist too.
    return GetFileAttributesW(win32::widen(path).c_str()) != INVALID_FILE_ATTRIBUTES;
}

inline int finish() {
    std::printf("%d passed, %d failed\n", passed, failed);
    // The process exit code: 0 only when no check failed.
    return failed == 0 ? 0 : 1;
}

}  // namespace c3ws::wintest
