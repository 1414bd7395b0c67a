// Splitting a path into folder and name, and joining them again: the command
// line puts its build next to its input with folderOf and joinPath.
#include <gtest/gtest.h>

#include "platform/path_join.h"
#include "platform/system.h"

namespace c3ws::sys {
namespace {

TEST(FolderOf, Cases) {
    struct Case {
        const char* path;
        const char* folder;
    };
    static constexpr Case cases[] = {
        {"c3.exe", "."},
        {"", "."},
        {"./c3.exe", "."},
        {"game/c3.exe", "game"},
        {"/games/caesar3/c3.exe", "/games/caesar3"},
        {"/c3.exe", "/"},
        {"../c3.exe", ".."},
        {"game/", "game"},
        {"凯撒大帝3/c3.exe", "凯撒大帝3"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(folderOf(c.path), c.folder) << c.path;
    }
}

// A name joined to the folder of a path lands beside that path, with one
// separator between them: a root keeps the one it ends in.
TEST(FolderOf, JoinedWithANameGivesASibling) {
    struct Case {
        const char* path;
        const char* sibling;
    };
    static constexpr Case cases[] = {
        {"c3.exe", "./1366X768.exe"},
        {"game/c3.exe", "game/1366X768.exe"},
        {"/c3.exe", "/1366X768.exe"},
        {"/games/c3.exe", "/games/1366X768.exe"},
    };
    for (const Case& c : cases) {
        const std::string sibling = joinPath(folderOf(c.path), "1366X768.exe");
        EXPECT_EQ(sibling, c.sibling) << c.path;
        EXPECT_EQ(folderOf(sibling), folderOf(c.path)) << c.path;
    }
}

// Either system's separator, given as the Windows build would: '/' ends a
// folder on both, '\' only where it is the separator.
TEST(JoinPath, OneSeparatorWhateverTheFolderEndsIn) {
    struct Case {
        const char* folder;
        char separator;
        const char* joined;
    };
    static constexpr Case cases[] = {
        {"/", '/', "/1920x1080.exe"},
        {"/games", '/', "/games/1920x1080.exe"},
        {"/games/", '/', "/games/1920x1080.exe"},
        {"back\\", '/', "back\\/1920x1080.exe"},  // on POSIX a backslash is part of a name
        {"Q:\\", '\\', "Q:\\1920x1080.exe"},
        {"Q:/", '\\', "Q:/1920x1080.exe"},
        {"\\", '\\', "\\1920x1080.exe"},
        {"Q:\\游戏", '\\', "Q:\\游戏\\1920x1080.exe"},
        {"\\\\server\\share\\", '\\', "\\\\server\\share\\1920x1080.exe"},
        {"", '/', "1920x1080.exe"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(joinPath(c.folder, "1920x1080.exe", c.separator), c.joined) << c.folder;
    }
}

}  // namespace
}  // namespace c3ws::sys
