// patch: the window's Read and Write in one go, checked at every step, so that a
// file is written only when it is the complete build.
#include <utility>

#include "cli/cli_host.h"
#include "cli/commands.h"
#include "cli/input_file.h"
#include "cli/messages.h"
#include "cli/resolution_choice.h"
#include "patch/build_image.h"
#include "patch/patch_table.h"
#include "platform/path_join.h"

namespace c3ws::cli {
namespace {

struct Choice {
    ResolutionItem item = promptItem;
    std::optional<Outcome> failure;
};

Choice chosenItem(const Arguments& arguments) {
    const auto refuse = [](std::string text) { return Choice{promptItem, Outcome{ExitCode::usage, std::move(text)}}; };
    if (arguments.item && arguments.resolution) return refuse(messages::bothChoices());
    std::optional<ResolutionItem> item;
    if (arguments.item) {
        item = itemFromIndex(*arguments.item);
        if (!item) return refuse(messages::unknownItem(*arguments.item));
    } else if (arguments.resolution) {
        item = itemFromResolution(*arguments.resolution);
        if (!item) return refuse(messages::unknownResolution(*arguments.resolution));
    } else {
        return refuse(messages::noChoice());
    }
    if (patchTableFor(*item).empty()) return refuse(messages::noTable(*item));
    return {*item, std::nullopt};
}

// The entry's proposed name, next to the input, as the window proposes it next
// to c3.exe: in the folder the input was found in, as the user is shown it.
std::string defaultOutputPath(const InputFile& input, ResolutionItem item) {
    const std::string folder = input.throughLink ? input.folderShown : sys::folderOf(input.path);
    return sys::joinPath(folder, defaultFileName(item));
}

Outcome outputFailure(const std::string& output, const sys::WriteResult& result) {
    if (result.error == sys::FileError::exists) return {ExitCode::output, messages::outputExists(output)};
    return {ExitCode::output, messages::unwritableOutput(output, result)};
}

}  // namespace

Outcome runPatch(const Arguments& arguments) {
    const Choice choice = chosenItem(arguments);
    if (choice.failure) return *choice.failure;
    const ResolutionItem item = choice.item;

    // Without --output the build goes beside the input: into the very folder
    // the input was read from, held since, never into one its path names again.
    const sys::KeepFolder keep = arguments.output ? sys::KeepFolder::no : sys::KeepFolder::yes;
    InputFile input = readInput(arguments, keep);
    if (input.failure) return *input.failure;
    if (input.bytes.empty()) return {ExitCode::input, messages::emptyInput(input.path)};

    // A file too short for the table is refused before anything is rendered, so
    // the input's faults are reported before the output's.
    CliHost host;
    BuiltImage built = buildHexImage(input.bytes, item, host);
    const std::size_t size = input.bytes.size();
    if (auto failure = messages::buildFailure(built, input.path, size, item)) return *failure;
    if (host.badOffsets() > 0) return {ExitCode::internal, messages::buildRefused(item)};
    sys::FileBytes().swap(input.bytes);  // the input is done with: the image and the build are large

    const std::string output = arguments.output.value_or(defaultOutputPath(input, item));
    const sys::IfExists ifExists = arguments.force ? sys::IfExists::replace : sys::IfExists::refuse;
    // Found and checked once; the write goes through what was checked.
    sys::WriteTarget target = arguments.output ? sys::WriteTarget(output, ifExists)
                                               : sys::WriteTarget(*input.folder, std::string(defaultFileName(item)), ifExists);
    if (target.checked().error != sys::FileError::none) return outputFailure(output, target.checked());

    // The build takes the image's place: no second buffer.
    const std::span<const std::uint8_t> bytes = hexImageToBytesInPlace(built.image);
    if (bytes.size() != size) return {ExitCode::internal, messages::buildRefused(item)};

    // The write makes sure it replaces what was checked: another run may have
    // made or replaced the file since.
    const sys::WriteResult result = target.write(bytes, input.rights);
    if (result.error != sys::FileError::none) return outputFailure(output, result);
    return {ExitCode::success, messages::written(output, result.writtenAs, item, bytes.size())};
}

}  // namespace c3ws::cli
