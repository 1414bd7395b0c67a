// A path in the current folder is walked from its root: the links on the
// current folder's own path are judged like any, the walk must reach the
// folder the system holds as current, and what lies in it is shown as the
// user named it.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "tests/windows_files/walk_helpers.h"

namespace c3ws::wintest {
namespace {

// Every case starts from C:\Games\c3\c3.exe holding "game". setUp adds links and sets the current
// folder; where it gives a second path, that is the folder the system holds as current.
TEST(WindowsCurrentFolder, ItsOwnPathIsWalkedUnderTheRule) {
    struct Case {
        const char* name;
        std::function<void(MemoryNamespace&)> setUp;
        std::wstring path;
        std::string content;
        FileError error = FileError::none;
        // shown is compared only on success, and linkNamed only when non-empty.
        std::string shown = {};       // as the read shows the file
        std::string linkNamed = {};   // the link refused
    };
    const Case cases[] = {
        {"a plain folder", [](MemoryNamespace& f) { f.setCurrentFolder(L"C:\\Games\\c3"); }, L"c3.exe", "game",
         FileError::none, "c3.exe"},
        {"a name in a folder below it",
         [](MemoryNamespace& f) {
             f.file(L"C:\\Games\\c3\\sub\\c3.exe", "sub");
             f.setCurrentFolder(L"C:\\Games\\c3");
         },
         L"sub\\c3.exe", "sub", FileError::none, "sub\\c3.exe"},
        {"a trusted junction on its path",
         [](MemoryNamespace& f) {
             f.junction(L"C:\\J", L"\\??\\C:\\Games");
             f.setCurrentFolder(L"C:\\J\\c3", L"C:\\Games\\c3");
         },
         L"c3.exe", "game", FileError::none, "c3.exe"},
        {"another user's junction on its path",
         [](MemoryNamespace& f) {
             // This is the trusted junction of the previous case with only its owner changed, so
             // the refusal comes from ownership alone.
             f.junction(L"C:\\J", L"\\??\\C:\\Games").security.owner = otherUserSid;
             f.setCurrentFolder(L"C:\\J\\c3", L"C:\\Games\\c3");
         },
         L"c3.exe", "", FileError::unsafeLink, "", "C:\\J"},
        {"a junction on its path that others may point elsewhere",
         [](MemoryNamespace& f) {
             // Only the junction's DACL differs from the trusted case, so the refusal rests on who
             // may rewrite it.
             f.junction(L"C:\\J", L"\\??\\C:\\Games").security.dacl = underDriveRootDacl();
             f.setCurrentFolder(L"C:\\J\\c3", L"C:\\Games\\c3");
         },
         L"c3.exe", "", FileError::unsafeLink, "", "C:\\J"},
        {"its path leads elsewhere than to the folder the system holds (renamed, another put in its place)",
         [](MemoryNamespace& f) {
             f.file(L"C:\\Games\\old\\c3.exe", "old");
             // The text still leads to C:\Games\c3\c3.exe ("game"), but the folder the system
             // holds is old. The read must fail with folderMoved rather than return either file.
             f.setCurrentFolder(L"C:\\Games\\c3", L"C:\\Games\\old");
         },
         L"c3.exe", "", FileError::folderMoved},
        {"a relative link's .. climbs the current folder's own path",
         [](MemoryNamespace& f) {
             f.file(L"C:\\Games\\other\\c3.exe", "other");
             // The link sits inside the current folder. Its ".." climbs from C:\Games\c3 to
             // C:\Games and then into other, so the read shows the resolved full path, not the
             // text as named.
             f.symbolicLink(L"C:\\Games\\c3\\up", L"..\\other", true, true);
             f.setCurrentFolder(L"C:\\Games\\c3");
         },
         L"up\\c3.exe", "other", FileError::none, "C:\\Games\\other\\c3.exe"},
        {"a path above it, as the system climbs the text",
         [](MemoryNamespace& f) {
             f.file(L"C:\\Games\\other\\c3.exe", "other");
             // Here ".." is in the path text itself and climbs above the current folder, so the
             // result is again shown as its full path.
             f.setCurrentFolder(L"C:\\Games\\c3");
         },
         L"..\\other\\c3.exe", "other", FileError::none, "C:\\Games\\other\\c3.exe"},
        {"the root as the current folder",
         [](MemoryNamespace& f) {
             f.file(L"C:\\c3.exe", "root");
             // With the root as current folder there is nothing above it to walk, and a name in it
             // is still shown as typed.
             f.setCurrentFolder(L"C:\\");
         },
         L"c3.exe", "root", FileError::none, "c3.exe"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        MemoryNamespace files;
        files.file(L"C:\\Games\\c3\\c3.exe", "game");
        c.setUp(files);
        const Outcome read = readPath(files, c.path);
        EXPECT_EQ(read.error, c.error);
        EXPECT_EQ(read.content, c.content);
        if (c.error == FileError::none) {
            EXPECT_EQ(read.shown, c.shown);
        }
        if (!c.linkNamed.empty()) {
            ASSERT_TRUE(read.link.has_value());
            EXPECT_EQ(read.link->path, c.linkNamed);
        }
        // Opening the path to write must meet the same refusal, or the same success, as reading
        // it.
        const Outcome write = writeTarget(files, c.path);
        EXPECT_EQ(write.error, c.error);
    }
}

}  // namespace
}  // namespace c3ws::wintest
