/*
 * Resolves the input's path and reads the file whole, moving what the platform read into an
 * InputFile, or only setting failure with the input exit code.
 */
#include "cli/input_file.h"

#include "cli/messages.h"

namespace c3ws::cli {

std::string inputPath(const Arguments& arguments) { return arguments.input.value_or(defaultInputName); }

InputFile readInput(const Arguments& arguments, sys::KeepFolder keep) {
    InputFile input;
    input.path = inputPath(arguments);
    sys::FileRead read = sys::readWholeFile(input.path, keep);
    // On failure, bytes, rights and folder stay empty; callers must check failure before using
    // them.
    if (read.error != sys::FileError::none) {
        input.failure = Outcome{ExitCode::input, messages::unreadableInput(input.path, read.error, read.link)};
        return input;
    }
    input.bytes = std::move(read.bytes);
    input.rights = std::move(read.rights);
    input.folder = std::move(read.folder);
    input.folderShown = std::move(read.folderShown);
    input.throughLink = read.throughLink;
    return input;
}

}  // namespace c3ws::cli
