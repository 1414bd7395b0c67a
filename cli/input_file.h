// The input both patch and inspect start from: c3.exe in the working folder
// unless --input names another file, read whole.
#pragma once

#include <memory>
#include <optional>
#include <string>

#include "cli/arguments.h"
#include "cli/outcome.h"
#include "patch/game_file.h"
#include "platform/system.h"

namespace c3ws::cli {

inline constexpr const char* defaultInputName = gameFileName.data();

struct InputFile {
    std::string path;
    sys::FileBytes bytes;
    sys::SourceRights rights;  // a new output gets no more
    // With KeepFolder::yes (and only then): the folder the input was found in,
    // held, and how it is shown (sys::FileRead).
    std::shared_ptr<sys::HeldFolder> folder;
    std::string folderShown;
    bool throughLink = false;
    std::optional<Outcome> failure;  // set when the file could not be read
};

// The input's path: --input, or c3.exe in the working folder.
std::string inputPath(const Arguments& arguments);

InputFile readInput(const Arguments& arguments, sys::KeepFolder keep = sys::KeepFolder::no);

}  // namespace c3ws::cli
