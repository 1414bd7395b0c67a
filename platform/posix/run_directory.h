// Where the Linux program counts as started: the folder that must hold c3.exe,
// which becomes the working directory. An installed program lies in /usr/bin,
// not in the game folder, so the folder is read from how the user started it:
//   - by a bare name found on the PATH (`cd GAME_DIR && c3widescreen`): the
//     folder it was started in;
//   - by a path (a copy, or a symbolic link in the game folder): the folder of
//     that path as typed, the link not followed.
// A bare name that the PATH does not hold (a caller that set the name freely)
// falls back to the folder of the executable itself.
//
// settleRunDirectory runs once, first thing at start-up, before anything changes
// the working directory; settledRunDirectory may be called any time after.
#pragma once

#include <functional>
#include <string>
#include <string_view>

namespace c3ws::sys {

struct StartFacts {
    std::string_view programName;       // argv[0] as the program received it
    std::string_view workingDirectory;  // absolute, at start
    std::string_view searchPath;        // the PATH variable, ':'-separated
    std::string_view executableDirectory;
};

// The rule above, on facts handed in. isProgram tells whether a path names an
// executable file. The result is absolute and has no trailing separator
// (except for "/" itself).
std::string runDirectoryFor(const StartFacts& facts,
                            const std::function<bool(const std::string&)>& isProgram);

// Settles the run directory of this process from argv[0] (may be null).
void settleRunDirectory(const char* programName);

// The folder settled above; the executable's folder if nothing was settled.
std::string settledRunDirectory();

}  // namespace c3ws::sys
