// What a command hands back to main: an exit status, one per kind of failure so
// that a script can tell a wrong call from a bad input from a failed write, and
// the text to print. The help text lists the statuses; keep the two in step.
#pragma once

#include <string>

namespace c3ws::cli {

enum class ExitCode : int {
    success = 0,
    usage = 1,     // unknown command or option, missing value, unknown entry, entry without a table
    input = 2,     // the input is missing, unreadable, no regular file, empty, too short for
                   // the table, too large (above the limit, or no memory for it), or
                   // changed while it was read
    output = 3,    // the output exists (no --force), is no regular file, is read-only, or
                   // could not be written
    internal = 4,  // the engine refused a file it had accepted: nothing written
    standardOutput = 5,  // the text could not be written to standard output (a full
                         // disk, a failed close); a file patch wrote stays written.
                         // Not for a pipe whose reader has gone: nobody reads it
    // inspect's answer for a file that is no original (which gives success):
    build = 10,     // a build of one resolution
    mix = 11,       // a build of one resolution with bytes of another build left in it
    partial = 12,   // carries entries of a table, but no table whole
    tooShort = 13,  // shorter than every table needs, empty included: no c3.exe
};

// Whether the status goes with a text for stdout (an answer) or for stderr (a refusal).
constexpr bool isAnswer(ExitCode code) {
    return code == ExitCode::success || code == ExitCode::build || code == ExitCode::mix ||
           code == ExitCode::partial || code == ExitCode::tooShort;
}

// What a command leaves behind: with an answer the text for stdout, otherwise
// the one line for stderr.
struct Outcome {
    ExitCode code = ExitCode::success;
    std::string text;
};

}  // namespace c3ws::cli
