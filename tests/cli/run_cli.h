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

CliRun runCli(const std::vector<std::string>& arguments, const std::string& workingFolder,
              const std::string& locale = chineseLocale);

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
