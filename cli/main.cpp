// c3widescreen-cli: the widescreen build without the window, for scripts and for
// players who prefer a terminal. The builds are byte for byte those of the window.
#include <new>
#include <span>
#include <string>

#include "cli/arguments.h"
#include "cli/commands.h"
#include "cli/input_file.h"
#include "cli/language.h"
#include "cli/messages.h"
#include "platform/console.h"
#include "platform/system.h"
#include "platform/user_language.h"

namespace {

// The status the program ends with: the command's own, unless its text did not
// reach standard output. A reader that has gone (a pipe closed early, as by
// head) wanted no more of it; the command's status stands, so that a script
// still learns whether patch wrote its file.
int finish(c3ws::cli::ExitCode code) {
    using c3ws::sys::OutputError;
    const OutputError error = c3ws::sys::finishStandardOutput();
    if (error == OutputError::none || error == OutputError::readerGone) return static_cast<int>(code);
    c3ws::cli::printError(c3ws::cli::messages::standardOutputFailed(error));
    return static_cast<int>(c3ws::cli::ExitCode::standardOutput);
}

c3ws::cli::Outcome run(const c3ws::cli::Arguments& arguments) {
    using c3ws::cli::Command;
    switch (arguments.command) {
        case Command::help: return {c3ws::cli::ExitCode::success, c3ws::cli::messages::help()};
        case Command::version: return {c3ws::cli::ExitCode::success, c3ws::cli::messages::version()};
        case Command::list: return c3ws::cli::runList();
        case Command::patch: return c3ws::cli::runPatch(arguments);
        case Command::inspect: return c3ws::cli::runInspect(arguments);
    }
    return {c3ws::cli::ExitCode::internal, {}};
}

}  // namespace

int main(int argc, char** argv) {
    c3ws::sys::startConsole();
    c3ws::cli::setLanguage(c3ws::sys::userLanguageIsChinese() ? c3ws::cli::Language::chinese
                                                               : c3ws::cli::Language::english);
    const std::vector<std::string> words = c3ws::sys::utf8Arguments(argc, argv);
    const std::span<const std::string> afterName =
        words.empty() ? std::span<const std::string>{} : std::span(words).subspan(1);

    const c3ws::cli::ParsedArguments parsed = c3ws::cli::parseArguments(afterName);
    if (!parsed.arguments) {
        c3ws::cli::printError(parsed.error);
        return finish(c3ws::cli::ExitCode::usage);
    }
    c3ws::cli::Outcome outcome;
    try {
        outcome = run(*parsed.arguments);
    } catch (const std::bad_alloc&) {
        // The input is what takes the memory (its image is three times its size).
        const std::string input = c3ws::cli::inputPath(*parsed.arguments);
        outcome = {c3ws::cli::ExitCode::input,
                   c3ws::cli::messages::unreadableInput(input, c3ws::sys::FileError::tooLarge)};
    }
    if (c3ws::cli::isAnswer(outcome.code)) {
        c3ws::sys::writeText(c3ws::sys::Stream::out, outcome.text);
    } else {
        c3ws::cli::printError(outcome.text);
    }
    return finish(outcome.code);
}
