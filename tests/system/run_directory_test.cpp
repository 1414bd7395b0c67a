// The Linux program's run directory from how it was started: installed in
// /usr/bin and started by name in the game folder, or started by a path to a
// copy or a symbolic link there.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <set>
#include <string>

#include "platform/posix/run_directory.h"

namespace c3ws::sys {
namespace {

TEST(RunDirectoryFor, Cases) {
    // The programs the fake file system holds.
    const std::set<std::string> programs = {"/usr/bin/c3widescreen", "./tool"};
    // Stands in for the file system's check for a runnable file: true only for the two listed
    // paths, so "tool" through "/usr/bin::/bin" can match only if the empty entry is tried as
    // "./tool", the folder started in.
    const auto isProgram = [&](const std::string& path) { return programs.contains(path); };
    struct Case {
        const char* name;
        const char* programName;
        const char* workingDirectory;
        const char* searchPath;
        const char* expected;
    };
    // A bare name matched on the PATH gives the working folder; otherwise the name's own folder,
    // with "." and ".." resolved, decides; an empty name or one the PATH lacks gives the
    // executable's folder.
    static constexpr Case cases[] = {
        {"bare name on the PATH: the folder started in", "c3widescreen", "/games/caesar3",
         "/usr/local/bin:/usr/bin", "/games/caesar3"},
        {"bare name in the root folder", "c3widescreen", "/", "/usr/bin", "/"},
        {"bare name through an empty PATH entry", "tool", "/games/c3", "/usr/bin::/bin",
         "/games/c3"},
        {"bare name the PATH lacks: the executable's folder", "c3widescreen", "/games/c3",
         "/opt/bin", "/opt/c3widescreen"},
        {"empty program name: the executable's folder", "", "/games/c3", "/usr/bin",
         "/opt/c3widescreen"},
        {"absolute path", "/games/caesar3/c3widescreen", "/home/me", "/usr/bin",
         "/games/caesar3"},
        {"relative path in the folder", "./c3widescreen", "/games/caesar3", "/usr/bin",
         "/games/caesar3"},
        {"relative path below", "caesar3/c3widescreen", "/games", "/usr/bin", "/games/caesar3"},
        {"relative path above, resolved as cd would", "../caesar3/./c3widescreen",
         "/games/other", "/usr/bin", "/games/caesar3"},
        {"doubled separators", "/games//caesar3//c3widescreen", "/", "/usr/bin",
         "/games/caesar3"},
        {"a program in the root folder", "/c3widescreen", "/games", "/usr/bin", "/"},
        {"Chinese folder names", "/游戏/凯撒大帝3/c3widescreen", "/", "/usr/bin",
         "/游戏/凯撒大帝3"},
    };
    for (const Case& c : cases) {
        // The executable's folder, "/opt/c3widescreen", differs from every folder a name or a path
        // gives, so a case that wrongly falls back to it fails.
        const StartFacts facts{.programName = c.programName,
                               .workingDirectory = c.workingDirectory,
                               .searchPath = c.searchPath,
                               .executableDirectory = "/opt/c3widescreen"};
        // The case's name tells which row failed.
        EXPECT_EQ(runDirectoryFor(facts, isProgram), c.expected) << c.name;
    }
}

// Through the real file system: a symbolic link in the game folder that points
// at the installed program gives the game folder, not the link's target.
class RunDirectoryOnDisk : public ::testing::Test {
protected:
    // The process id in the folder's name keeps two runs of this test binary apart.
    void SetUp() override {
        root = std::filesystem::temp_directory_path() /
               ("c3ws-run-directory-" + std::to_string(::getpid()));
        std::filesystem::create_directories(root / "bin");
        std::filesystem::create_directories(root / "game");
        const auto program = root / "bin" / "c3widescreen";
        std::ofstream(program) << "#!/bin/sh\n";
        // Owner read, write and execute make the script a runnable file that a PATH search can
        // find.
        std::filesystem::permissions(program, std::filesystem::perms::owner_all);
        std::filesystem::create_symlink(program, root / "game" / "c3widescreen");
        previous = std::filesystem::current_path();
        // Starting in the game folder makes it the folder a bare name started there should give;
        // TearDown returns to the previous folder.
        std::filesystem::current_path(root / "game");
    }
    void TearDown() override {
        std::filesystem::current_path(previous);
        // The working folder is restored first, so the removed tree is not left as the current
        // folder.
        std::filesystem::remove_all(root);
    }
    std::filesystem::path root, previous;
};

TEST_F(RunDirectoryOnDisk, LinkInTheGameFolderIsNotFollowed) {
    const std::string link = (root / "game" / "c3widescreen").string();
    // The link's full path is passed as the program name, so its own folder must win over the
    // target in "bin".
    settleRunDirectory(link.c_str());
    EXPECT_EQ(settledRunDirectory(), (root / "game").string());
}

TEST_F(RunDirectoryOnDisk, BareNameFoundOnThePathGivesTheFolderStartedIn) {
    // The first entry does not exist, so the search has to go on to the second to find the
    // program.
    const std::string searchPath = "/nonexistent:" + (root / "bin").string();
    const std::string saved = std::getenv("PATH") ? std::getenv("PATH") : "";
    ::setenv("PATH", searchPath.c_str(), 1);
    settleRunDirectory("c3widescreen");
    ::setenv("PATH", saved.c_str(), 1);
    // The program lies in "bin", yet the result must be the folder started in, the game folder.
    EXPECT_EQ(settledRunDirectory(), std::filesystem::current_path().string());
}

}  // namespace
}  // namespace c3ws::sys
