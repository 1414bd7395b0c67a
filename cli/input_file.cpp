#include "cli/input_file.h"

#include "cli/messages.h"

namespace c3ws::cli {

std::string inputPath(const Arguments& arguments) { return arguments.input.value_or(defaultInputName); }

InputFile readInput(const Arguments& arguments) {
    InputFile input;
    input.path = inputPath(arguments);
    sys::FileRead read = sys::readWholeFile(input.path);
    if (read.error != sys::FileError::none) {
        input.failure = Outcome{ExitCode::input, messages::unreadableInput(input.path, read.error, read.link)};
        return input;
    }
    input.bytes = std::move(read.bytes);
    input.permissions = read.permissions;
    return input;
}

}  // namespace c3ws::cli
