// The Windows system layer on a real (Wine) file system: the failures the window
// names to the user (in use, access denied, disk full aside), the all-or-nothing
// write, wide paths, and the shell's hexadecimal conversion.
#include <windows.h>

#include <cstdio>
#include <string>
#include <vector>

#include "patch/patch_entry.h"
#include "platform/path_join.h"
#include "platform/system.h"
#include "platform/win32/system/system_library.h"
#include "platform/win32/system/wide_text.h"
#include "tests/win32/file_test_helpers.h"

namespace {

using namespace c3ws;
using sys::FileError;
using win32::widen;

using wintest::bytesOf;
using wintest::check;
using wintest::expectError;

void expectError(const sys::WriteResult& got, FileError wanted, const std::string& what) {
    expectError(got.error, wanted, what);
}

std::string contentOf(const std::string& path) {
    const sys::FileRead read = sys::readWholeFile(path);
    return {read.bytes.begin(), read.bytes.end()};
}

int filesIn(const std::string& folder) {
    WIN32_FIND_DATAW found;
    HANDLE search = FindFirstFileW(widen(folder + "\\*").c_str(), &found);
    int count = 0;
    if (search == INVALID_HANDLE_VALUE) return 0;
    do {
        if (std::wstring(found.cFileName) != L"." && std::wstring(found.cFileName) != L"..") ++count;
    } while (FindNextFileW(search, &found));
    FindClose(search);
    return count;
}

HANDLE openWide(const std::string& path, DWORD access, DWORD share) {
    return CreateFileW(widen(path).c_str(), access, share, nullptr, OPEN_EXISTING, 0, nullptr);
}

void hexConversion() {
    // The shell's conversion and the portable one agree where the tables need them.
    static const char* cases[] = {"0x9BAFE", "0x5600", "0xA4D7F", "0xa4d7f", "0x0X5600",
                                  "0x",      "0xZZ",   "0x1",     "0x7FFFFFFF"};
    for (const char* text : cases) {
        check(sys::hexTextToInt(text) == portableHexTextToInt(text),
              std::string("hexTextToInt(\"") + text + "\") = " + std::to_string(sys::hexTextToInt(text).value_or(-1)));
    }
}

void writes(const std::string& folder) {
    const std::string target = folder + "\\目标 target.exe";
    check(sys::replaceWholeFile(target, bytesOf("first")).error == FileError::none, "new file written");
    check(contentOf(target) == "first", "new file holds its bytes");
    check(sys::replaceWholeFile(target, bytesOf("second!")).error == FileError::none, "existing file replaced");
    check(contentOf(target) == "second!", "replaced file holds the new bytes");

    // Held by another program (the game running): refused, left as it was.
    HANDLE holder = openWide(target, GENERIC_READ, 0);
    expectError(sys::replaceWholeFile(target, bytesOf("third")), FileError::inUse, "held target");
    CloseHandle(holder);
    check(contentOf(target) == "second!", "held target unchanged");

    // Read-only: refused as such, for administrators too.
    SetFileAttributesW(widen(target).c_str(), FILE_ATTRIBUTE_READONLY);
    expectError(sys::replaceWholeFile(target, bytesOf("third")), FileError::readOnlyFile, "read-only target");
    SetFileAttributesW(widen(target).c_str(), FILE_ATTRIBUTE_NORMAL);
    check(contentOf(target) == "second!", "read-only target unchanged");

    expectError(sys::replaceWholeFile(folder, bytesOf("x")), FileError::isFolder, "folder as target");
    expectError(sys::replaceWholeFile(folder + "\\missing\\out.exe", bytesOf("x")), FileError::notFound,
                "target in a missing folder");
    check(sys::replaceWholeFile(folder + "\\empty.exe", {}).error == FileError::none, "empty file written");
    check(filesIn(folder) == 2, "no temporary file left, " + std::to_string(filesIn(folder)) + " entries");
}

// Held by another program that lets others even delete it: still "in use",
// never "access denied", and left as it was.
void heldWithDeleteSharing(const std::string& folder) {
    const std::string target = folder + "\\shared-delete.exe";
    check(sys::replaceWholeFile(target, bytesOf("first")).error == FileError::none, "shared target written");
    HANDLE holder = openWide(target, GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE);
    expectError(sys::replaceWholeFile(target, bytesOf("second")), FileError::inUse, "target held with delete sharing");
    CloseHandle(holder);
    check(contentOf(target) == "first", "target held with delete sharing unchanged");
}

// Between the checks and the write the target's folder is held: it cannot be
// renamed away; and a target that changed meanwhile is not replaced.
void checkedThenWritten(const std::string& folder) {
    const std::string sub = folder + "\\held", moved = folder + "\\moved";
    CreateDirectoryW(widen(sub).c_str(), nullptr);
    {
        sys::WriteTarget target(sub + "\\out.exe", sys::IfExists::refuse);
        check(target.checked().error == FileError::none, "new target checked");
        check(!MoveFileW(widen(sub).c_str(), widen(moved).c_str()), "held folder cannot be renamed away");
        check(target.write(bytesOf("held")).error == FileError::none, "written into the held folder");
    }
    check(contentOf(sub + "\\out.exe") == "held", "the file is in the folder that was checked");
    check(MoveFileW(widen(sub).c_str(), widen(moved).c_str()) != 0, "the folder is free again after the write");

    const std::string appeared = moved + "\\appeared.exe";
    sys::WriteTarget forced(appeared, sys::IfExists::replace);
    check(sys::replaceWholeFile(appeared, bytesOf("other")).error == FileError::none, "another run makes the file");
    expectError(forced.write(bytesOf("mine")), FileError::targetChanged, "a target made after the checks");
    check(contentOf(appeared) == "other", "the file made meanwhile stays");

    // Deleted by another program after the checks (and made anew, where the
    // system frees the name at once): nothing is replaced or made.
    const std::string swapped = moved + "\\out.exe";
    sys::WriteTarget replacing(swapped, sys::IfExists::replace);
    check(DeleteFileW(widen(swapped).c_str()) != 0, "the checked target deleted meanwhile");
    const bool remade = sys::replaceWholeFile(swapped, bytesOf("swapped"), sys::IfExists::refuse).error == FileError::none;
    expectError(replacing.write(bytesOf("mine")), FileError::targetChanged, "a target deleted after the checks");
    check(remade ? contentOf(swapped) == "swapped" : !sys::fileExists(swapped), "nothing replaced or made");
    const int entries = remade ? 2 : 1;
    check(filesIn(moved) == entries, "no temporary file left, " + std::to_string(filesIn(moved)) + " entries");
}

// A DLL of the program's own folder is never loaded by name: not by the
// program's own loads, nor by any load of the system's after start.
void librariesFromTheSystemOnly() {
    const std::wstring planted = widen(sys::executableDirectory()) + L"\\c3ws-planted.dll";
    HMODULE direct = LoadLibraryExW(planted.c_str(), nullptr, LOAD_WITH_ALTERED_SEARCH_PATH);
    check(direct != nullptr, "the planted DLL loads by its full path (the test's own check)");
    if (direct != nullptr) FreeLibrary(direct);
    check(LoadLibraryW(L"c3ws-planted.dll") == nullptr, "a load by name does not look beside the program");

    // The program's own loads keep to the system folder by themselves, also
    // where the search still takes in the program's folder.
    using SetDefaultDllDirectoriesFunction = BOOL(WINAPI*)(DWORD);
    const auto searchIn = reinterpret_cast<SetDefaultDllDirectoriesFunction>(
        reinterpret_cast<void*>(GetProcAddress(GetModuleHandleW(L"kernel32.dll"), "SetDefaultDllDirectories")));
    if (searchIn != nullptr && searchIn(0x00001000 /* LOAD_LIBRARY_SEARCH_DEFAULT_DIRS */)) {
        HMODULE byName = LoadLibraryW(L"c3ws-planted.dll");
        check(byName != nullptr, "with the program's folder searched, a load by name finds the planted DLL");
        if (byName != nullptr) FreeLibrary(byName);
        check(sys::loadSystemLibrary(L"c3ws-planted.dll") == nullptr, "the program's loads look in the system folder");
        sys::restrictLibrarySearch();
    }
    check(sys::loadSystemLibrary(L"shlwapi.dll") != nullptr, "a system DLL is found");
}

// Without replace, an existing target stays; a new one is written.
void writesWithoutReplacing(const std::string& folder) {
    const std::string target = folder + "\\kept.exe";
    check(sys::replaceWholeFile(target, bytesOf("first"), sys::IfExists::refuse).error == FileError::none,
          "new file written without replacing");
    expectError(sys::checkTarget(target, sys::IfExists::refuse), FileError::exists, "existing target checked");
    expectError(sys::replaceWholeFile(target, bytesOf("second"), sys::IfExists::refuse), FileError::exists,
                "existing target not replaced");
    check(contentOf(target) == "first", "existing target unchanged");
    check(filesIn(folder) == 1, "no temporary file left, " + std::to_string(filesIn(folder)) + " entries");
}

// Devices and pipes are neither read nor replaced, and a pipe cannot hold up a read.
void specialNames(const std::string& folder) {
    HANDLE pipe = CreateNamedPipeW(L"\\\\.\\pipe\\c3widescreen-test", PIPE_ACCESS_DUPLEX,
                                   PIPE_TYPE_BYTE, 1, 0, 0, 0, nullptr);
    struct Case {
        const char* path;
        FileError kind;
    };
    const Case cases[] = {{"NUL", FileError::isDevice},
                          {"nul.exe", FileError::isDevice},
                          {"CON", FileError::isDevice},
                          {"\\\\.\\pipe\\c3widescreen-test", FileError::isPipe}};
    for (const Case& c : cases) {
        expectError(sys::readWholeFile(c.path).error, c.kind, std::string("read ") + c.path);
        expectError(sys::replaceWholeFile(c.path, bytesOf("x")), c.kind, std::string("write ") + c.path);
        expectError(sys::checkTarget(c.path, sys::IfExists::replace), c.kind, std::string("check ") + c.path);
    }
    CloseHandle(pipe);
    check(filesIn(folder) == 0, "nothing written beside, " + std::to_string(filesIn(folder)) + " entries");
}

void sizeLimit(const std::string& folder) {
    const std::string path = folder + "\\large.exe";
    HANDLE file = CreateFileW(widen(path).c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, 0, nullptr);
    LARGE_INTEGER end{};
    end.QuadPart = static_cast<LONGLONG>(sys::largestFileSize) + 1;
    SetFilePointerEx(file, end, nullptr, FILE_BEGIN);
    SetEndOfFile(file);
    CloseHandle(file);
    const sys::FileRead read = sys::readWholeFile(path);
    expectError(read.error, FileError::tooLarge, "one byte above the limit");
    check(read.bytes.empty(), "nothing read above the limit");
    DeleteFileW(widen(path).c_str());
}

void reads(const std::string& folder) {
    const std::string path = folder + "\\c3 凯撒.exe";
    sys::replaceWholeFile(path, bytesOf("game"));
    check(contentOf(path) == "game", "wide path read");
    expectError(sys::readWholeFile(folder + "\\missing.exe").error, FileError::notFound, "missing file");
    expectError(sys::readWholeFile(folder).error, FileError::isFolder, "folder read");

    // A program writing the file keeps the reader out.
    HANDLE writer = openWide(path, GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE);
    expectError(sys::readWholeFile(path).error, FileError::inUse, "file open for writing");
    CloseHandle(writer);
    HANDLE reader = openWide(path, GENERIC_READ, FILE_SHARE_READ);
    check(sys::readWholeFile(path).error == FileError::none, "another reader does not block");
    CloseHandle(reader);
}

void paths(const std::string& folder) {
    struct Case {
        const char *path, *folder;
    };
    static const Case cases[] = {{"c3.exe", "."},           {"C:\\c3.exe", "C:\\"},
                                 {"C:\\游戏\\c3.exe", "C:\\游戏"}, {"C:/games/c3.exe", "C:/games"},
                                 {"a\\b/c.exe", "a\\b"},    {"\\c3.exe", "\\"}};
    for (const Case& c : cases) {
        check(sys::folderOf(c.path) == c.folder, std::string("folderOf(") + c.path + ") = " + sys::folderOf(c.path));
    }
    // The build beside an input in a drive's root: one separator, never "Q:\\1920x1080.exe".
    for (const char* path : {"Q:\\c3.exe", "Q:/c3.exe", "\\c3.exe"}) {
        const std::string sibling = sys::joinPath(sys::folderOf(path), "1920x1080.exe");
        const std::string wanted = std::string(path).substr(0, std::string(path).size() - 6) + "1920x1080.exe";
        check(sibling == wanted, std::string("beside ") + path + ": " + sibling);
    }
    const std::string run = sys::executableDirectory();
    check(!run.empty() && run.back() != '\\' && run.back() != '/', "run directory without separator: " + run);
    check(sys::fileExists(run), "run directory exists");
    check(sys::fileExists(folder), "a folder counts as existing");
    check(!sys::fileExists(folder + "\\nothing"), "a missing name does not exist");
    check(sys::pathSeparator() == '\\', "separator");

    // "X:name" lies in drive X's current folder, not in its root.
    wchar_t current[MAX_PATH] = {};
    GetCurrentDirectoryW(MAX_PATH, current);
    const std::string here = win32::narrow(current);
    const std::string driveRelative = here.substr(0, 2) + "c3.exe";
    check(sys::folderOf(driveRelative) == here,
          "folderOf(" + driveRelative + ") = " + sys::folderOf(driveRelative) + ", wanted " + here);
}

}  // namespace

int main() {
    // A fresh folder under the working folder, with a name no code page holds whole.
    wchar_t current[MAX_PATH] = {};
    GetCurrentDirectoryW(MAX_PATH, current);
    const std::string work = win32::narrow(current) + "\\系统 system " +
                             std::to_string(GetCurrentProcessId()) + "-" +
                             std::to_string(GetTickCount64());
    CreateDirectoryW(widen(work).c_str(), nullptr);
    const std::string writeFolder = work + "\\writes", readFolder = work + "\\reads";
    CreateDirectoryW(widen(writeFolder).c_str(), nullptr);
    CreateDirectoryW(widen(readFolder).c_str(), nullptr);
    const std::string keepFolder = work + "\\keep", specialFolder = work + "\\special";
    CreateDirectoryW(widen(keepFolder).c_str(), nullptr);
    CreateDirectoryW(widen(specialFolder).c_str(), nullptr);
    hexConversion();
    writes(writeFolder);
    writesWithoutReplacing(keepFolder);
    heldWithDeleteSharing(writeFolder);
    checkedThenWritten(work);
    librariesFromTheSystemOnly();
    SetCurrentDirectoryW(widen(specialFolder).c_str());
    specialNames(specialFolder);
    SetCurrentDirectoryW(current);
    sizeLimit(work);
    reads(readFolder);
    paths(work);
    return wintest::finish();
}
