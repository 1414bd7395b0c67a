// Runs the built command line as its own process, the way a user or a script
// does, and collects what it printed and how it ended. Output is captured in a
// folder of its own, so the working folder holds only what the program wrote.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "patch/hex_image.h"

namespace c3ws::testing {

struct CliRun {
    int status = -1;  // the exit status; -1 when the program did not exit by itself
    int signal = 0;   // the signal that ended it, if one did
    std::string out;
    std::string err;
};

// The locale the program runs in: it speaks Chinese under zh_CN.UTF-8 (the
// default here, as most of its users' systems) and English under C.UTF-8.
inline constexpr const char* chineseLocale = "zh_CN.UTF-8";
inline constexpr const char* englishLocale = "C.UTF-8";

// The caller's environment with the one locale variable that decides, for a child
// process that is to speak the locale's language.
std::vector<std::string> environmentFor(const std::string& locale);

// The caller's environment without any variable of the locale (nor LOCPATH),
// and then the given ones ("LC_ALL=zh_CN.GBK").
std::vector<std::string> environmentWith(const std::vector<std::string>& localeVariables);

// Where the program's standard output goes.
enum class StandardOutput {
    captured,    // a file of the test's, read back as out
    deviceFull,  // /dev/full: every write fails, "no space left"
    closedPipe,  // a pipe whose reader has gone before the program starts
    limitedFile, // a file of the test's that the process may not grow past fileSizeLimit
                 // bytes (RLIMIT_FSIZE, SIGXFSZ ignored): writes past it are cut short
    closed,      // no standard output at all: descriptor 1 closed
};

struct CliSetup {
    std::vector<std::string> localeVariables{std::string("LANG=") + chineseLocale};
    StandardOutput out = StandardOutput::captured;
    std::size_t fileSizeLimit = 0;
};

CliRun runCli(const std::vector<std::string>& arguments, const std::string& workingFolder,
              const std::string& locale = chineseLocale);
CliRun runCli(const std::vector<std::string>& arguments, const std::string& workingFolder,
              const CliSetup& setup);

// The entries of a folder by name, with a file's bytes (a folder's are empty):
// compared before and after a run, it shows anything written, replaced or left behind.
using FolderSnapshot = std::map<std::string, Bytes>;
FolderSnapshot snapshot(const std::string& folder);

// The 1.2 MB stand-in for c3.exe every test starts from, made once.
const Bytes& standIn();

// The lines of a text, without their line breaks.
std::vector<std::string> linesOf(const std::string& text);

// Checks a refusal on standard error: one line, holding every part.
void expectOneLine(const std::string& message, const std::vector<std::string>& mentions);

}  // namespace c3ws::testing
