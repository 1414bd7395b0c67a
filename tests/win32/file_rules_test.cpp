// The Windows file layer's rules under Wine, run from a folder that holds host
// links (file_rules.sh): "jdir" leads to the folder "..\elsewhere", "flink" to
// the file "..\elsewhere\secret.txt". Under Wine everything is the one user's,
// so the owners the rule judges are handed in through the test seam.
#include <windows.h>
#include <sddl.h>

#include <cstdio>
#include <string>
#include <tuple>
#include <vector>

#include "platform/system.h"
#include "platform/win32/system/file_seam.h"
#include "platform/win32/system/wide_text.h"
#include "tests/win32/file_test_helpers.h"

namespace {

using namespace c3ws;
using namespace c3ws::wintest;
using sys::FileError;
using win32::narrow;
using win32::widen;

std::wstring seamOwner;  // what the seam says every link and leftover belongs to
std::wstring seamOwnerOf(const std::wstring&) { return seamOwner; }

std::wstring callerSid() {
    HANDLE token = nullptr;
    OpenProcessToken(GetCurrentProcess(), TOKEN_QUERY, &token);
    unsigned char buffer[sizeof(TOKEN_USER) + SECURITY_MAX_SID_SIZE];
    DWORD size = 0;
    GetTokenInformation(token, TokenUser, buffer, sizeof buffer, &size);
    CloseHandle(token);
    LPWSTR text = nullptr;
    ConvertSidToStringSidW(reinterpret_cast<TOKEN_USER*>(buffer)->User.Sid, &text);
    std::wstring sid(text);
    LocalFree(text);
    return sid;
}

bool endsWith(const std::string& text, const std::string& end) {
    return text.size() >= end.size() && text.compare(text.size() - end.size(), end.size(), end) == 0;
}

// A link is followed when its owner is the caller or the system's, and refused,
// named with where it points and whose it is, otherwise: for a folder link on
// the path and for a file link as the last name, read and written, relative
// and absolute.
void linkOwners(const std::string& here) {
    struct Owner {
        std::wstring sid;
        bool followed;
        std::string named = {};  // as a refusal names it: the account, or the SID where it has none
    };
    const Owner owners[] = {
        {callerSid(), true},
        {L"S-1-5-32-544", true},  // Administrators
        {L"S-1-5-18", true},      // SYSTEM
        {L"S-1-5-80-956008885-3418522649-1831038044-1853292631-2271478464", true},  // TrustedInstaller
        {L"S-1-5-21-1004336348-1177238915-682003330-1001", false, "S-1-5-21-1004336348-1177238915-682003330-1001"},
        {L"S-1-5-32-545", false, "BUILTIN\\Users"},
        {L"S-1-1-0", false, "Everyone"},
    };
    const std::string elsewhere = here.substr(0, here.find_last_of('\\')) + "\\elsewhere";
    struct Use {
        std::string path, link, behind;
    };
    const Use uses[] = {{"jdir\\important.dll", "jdir", "important.dll"},
                        {here + "\\jdir\\important.dll", here + "\\jdir", "important.dll"},
                        {"flink", "flink", "secret.txt"}};
    for (const Owner& owner : owners) {
        seamOwner = owner.sid;
        const std::string who = narrow(owner.sid);
        for (const Use& use : uses) {
            const std::string what = use.path + " owned by " + who;
            const std::string behind = elsewhere + "\\" + use.behind;
            writeFile(behind, "before");
            const sys::WriteResult written = sys::replaceWholeFile(use.path, bytesOf("after"));
            const sys::FileRead read = sys::readWholeFile(use.path);
            if (owner.followed) {
                expectError(written.error, FileError::none, "write through " + what);
                check(endsWith(written.writtenAs, "elsewhere\\" + use.behind), "written as " + written.writtenAs);
                check(contentOf(behind) == "after", "the file behind " + what + " replaced");
                expectError(read.error, FileError::none, "read through " + what);
                check(std::string(read.bytes.begin(), read.bytes.end()) == "after", "read the file behind " + what);
                continue;
            }
            for (const auto& [error, link, verb] : {std::tuple{written.error, written.link, "write"},
                                                    std::tuple{read.error, read.link, "read"}}) {
                expectError(error, FileError::unsafeLink, std::string(verb) + " through " + what);
                check(link && link->path == use.link, std::string(verb) + ": the link named: " + (link ? link->path : "-"));
                check(link && endsWith(link->pointsTo, use.behind == "secret.txt" ? "elsewhere\\secret.txt" : "elsewhere"),
                      std::string(verb) + ": where it points: " + (link ? link->pointsTo : "-"));
                check(link && link->owner == owner.named, std::string(verb) + ": its owner: " + (link ? link->owner : "-"));
            }
            check(contentOf(behind) == "before", "the file behind " + what + " untouched");
        }
    }
    seamOwner.clear();
}


// Names that are no file, or a stream of one, are refused before anything is
// opened; the device namespace's names of a file on a drive are that file; a
// path longer than MAX_PATH works, and a name too long for any folder is said
// to be so, never "missing".
void names(const std::string& here) {
    const std::string folder = here + "\\names";
    CreateDirectoryW(widen(folder).c_str(), nullptr);
    writeFile(folder + "\\c3.exe", "game");
    std::string deep = folder;
    for (int i = 0; i < 6; ++i) {
        deep += "\\" + std::string(60, static_cast<char>('a' + i));
        CreateDirectoryW(widen("\\\\?\\" + deep).c_str(), nullptr);
    }
    struct Case {
        std::string path;
        FileError error;  // for reading c3.exe, or writing the name
        bool reads;       // names c3.exe: it reads as "game"
    };
    const Case cases[] = {
        {"names\\new.exe:x", FileError::namesStream, false},
        {"names\\c3.exe::$DATA", FileError::namesStream, true},
        {"names\\c3.exe:Zone.Identifier", FileError::namesStream, true},
        {folder + "\\c3.exe:s:$DATA", FileError::namesStream, true},
        {"\\\\?\\" + folder + "\\new.exe:x", FileError::namesStream, false},
        {"\\\\.\\" + folder + "\\c3.exe", FileError::none, true},
        {"\\\\?\\" + folder + "\\c3.exe", FileError::none, true},
        {"\\\\.\\" + folder + "\\sub\\..\\c3.exe", FileError::none, true},
        {"\\\\.\\" + folder.substr(0, 2), FileError::isDevice, false},
        {"\\\\.\\NUL", FileError::isDevice, false},
        {"names\\" + std::string(256, 'n') + ".exe", FileError::nameTooLong, false},
        {deep + "\\long.exe", FileError::none, false},
        {deep + "\\missing\\long.exe", FileError::notFound, false},
    };
    for (const Case& c : cases) {
        const std::string shown = c.path.size() > 80 ? c.path.substr(0, 30) + "…" + c.path.substr(c.path.size() - 30)
                                                     : c.path;
        if (c.reads) {
            const sys::FileRead read = sys::readWholeFile(c.path);
            expectError(read.error, c.error, "read " + shown);
            if (c.error == FileError::none) {
                check(std::string(read.bytes.begin(), read.bytes.end()) == "game", "read " + shown + ": its bytes");
            }
            continue;
        }
        expectError(sys::replaceWholeFile(c.path, bytesOf("new")).error, c.error, "write " + shown);
        if (c.error == FileError::none) {
            const sys::FileRead read = sys::readWholeFile(c.path);
            expectError(read.error, FileError::none, "read back " + shown);
            check(std::string(read.bytes.begin(), read.bytes.end()) == "new", "read back " + shown + ": its bytes");
        }
    }
    check(contentOf(folder + "\\c3.exe") == "game", "c3.exe untouched");
    check(!exists(folder + "\\new.exe") && !exists(folder + "\\new.exe:x"), "no file made for a stream's name");
}

// The next write in a folder removes what a crashed run of the caller's left
// there, and nothing else: not a file of a process that still runs, not another
// user's, not a folder or another name.
void leftovers(const std::string& here) {
    const std::string folder = here + "\\leftovers";
    CreateDirectoryW(widen(folder).c_str(), nullptr);
    FILETIME created, exited, kernel, user;
    GetProcessTimes(GetCurrentProcess(), &created, &exited, &kernel, &user);
    const unsigned long long start = (static_cast<unsigned long long>(created.dwHighDateTime) << 32) |
                                     created.dwLowDateTime;
    const std::string pid = std::to_string(GetCurrentProcessId()), own = std::to_string(start);
    const std::string random = "-0123456789abcdef.tmp";
    struct Case {
        std::string name;
        bool removed;
        bool folder = false;
    };
    const Case cases[] = {
        {".c3widescreen-4000000-" + own + random, true},          // no such process
        {".c3widescreen-" + pid + "-" + std::to_string(start - 10) + random, true},  // its number taken over
        {".c3widescreen-" + pid + "-" + own + random, false},      // this very run
        {".c3widescreen-4000001-" + own + random, false},          // another user's (the seam says)
        {".c3widescreen-4000002-" + own + random, false, true},    // a folder
        {".c3widescreen-4000003-" + own + "-0123456789abcdef", false},  // not the pattern
        {".c3widescreen-4000004-" + own + "-0123456789ABCDEF.tmp", false},
        {"c3widescreen-4000005-" + own + random, false},
    };
    for (const Case& c : cases) {
        if (c.folder) CreateDirectoryW(widen(folder + "\\" + c.name).c_str(), nullptr);
        else writeFile(folder + "\\" + c.name, "left");
    }
    sys::seam::fileSeam().ownerOf = [](const std::wstring& path) {
        return path.find(L"-4000001-") != std::wstring::npos ? std::wstring(L"S-1-5-21-1-2-3-1001") : std::wstring();
    };
    expectError(sys::replaceWholeFile(folder + "\\out.exe", bytesOf("built")).error, FileError::none,
                "a write into the folder");
    sys::seam::fileSeam().ownerOf = seamOwnerOf;
    for (const Case& c : cases) {
        check(exists(folder + "\\" + c.name) != c.removed, (c.removed ? "removed: " : "kept: ") + c.name);
    }
}

// A replaced file keeps its hidden and system attributes, and is marked for backup.
void attributes(const std::string& here) {
    const std::string target = here + "\\hidden system.exe";
    writeFile(target, "old");
    SetFileAttributesW(widen(target).c_str(), FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM);
    expectError(sys::replaceWholeFile(target, bytesOf("new")).error, FileError::none, "hidden system file replaced");
    const DWORD now = GetFileAttributesW(widen(target).c_str());
    const DWORD kept = FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM | FILE_ATTRIBUTE_ARCHIVE;
    check(now != INVALID_FILE_ATTRIBUTES && (now & kept) == kept,
          "hidden, system and archive after the replacement: " + std::to_string(now));
    check(contentOf(target) == "new", "the new bytes in it");
}

}  // namespace

int main() {
    sys::seam::fileSeam().ownerOf = seamOwnerOf;
    wchar_t current[MAX_PATH] = {};
    GetCurrentDirectoryW(MAX_PATH, current);
    const std::string here = narrow(current);
    linkOwners(here);
    names(here);
    leftovers(here);
    attributes(here);
    return finish();
}
