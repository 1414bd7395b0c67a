// The game's executable, the one file the patch tables are made for, by the bare
// name under which the window finds it in the run directory and the command line
// in the working folder.
#pragma once

#include <string_view>

namespace c3ws {

// A whole literal, so data() is a terminated C string as well.
inline constexpr std::string_view gameFileName = "c3.exe";

}  // namespace c3ws
