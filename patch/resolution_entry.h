// What one entry of the resolution list is: its text, the name proposed for its
// build, the screens that pre-select it, whether the window refuses a pick of it,
// its size, and its patch table. The rows themselves stand in
// resolution_entries.h; everything else reads them through resolution_item.h.
#pragma once

#include <optional>
#include <span>
#include <string_view>

#include "patch/patch_entry.h"

namespace c3ws {

// Which screens pre-select an entry at start-up. Exact equalities only.
enum class ScreenRule {
    never,      // no screen: the prompt (selected when no rule holds) and 1024×600
    sameSize,   // a screen of exactly the entry's width and height
    sameWidth,  // a screen of the entry's width, or of alsoWidth, whatever its height
};

// The window's answer to a user's pick of an entry it offers but can't build.
struct Refusal {
    std::string_view message;
    std::optional<std::string_view> title;  // none: the message box's default title
    std::string_view replacement;           // the entry's text from then on
};

// The text and the name have no default: a row without them does not compile
// (the build treats a missing initializer as an error).
struct ResolutionEntry {
    std::string_view listText;  // as the list shows it at start-up
    std::string_view fileName;  // proposed by the save dialog and the command line
    int width = 0;              // 0 for the prompt, which is no resolution
    int height = 0;
    ScreenRule preselect = ScreenRule::never;
    int alsoWidth = 0;  // sameWidth only: a second screen width that selects it
    std::optional<Refusal> refusal = std::nullopt;
    std::span<const PatchEntry> table = {};  // empty: no build can be made for it
};

}  // namespace c3ws
