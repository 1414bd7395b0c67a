// The entries of the resolution list, by 0-based index. Indices never change
// while the program runs (the window may change an entry's text, never its
// place), and everything keys on the index, never on the text. Every fact about
// an entry comes from its row in resolution_entries.h.
#pragma once

#include <string_view>
#include <vector>

#include "patch/resolution_entries.h"

namespace c3ws {

using ResolutionItem = int;

inline constexpr ResolutionItem promptItem = 0;
inline constexpr int resolutionItemCount = static_cast<int>(resolutionEntries.size());

// The entry's row; nullptr for indices outside the list.
const ResolutionEntry* entryOf(ResolutionItem item);

// The list's text at start-up ("1280×768"; entry 0 is the prompt); empty outside.
std::string_view listText(ResolutionItem item);

// The file name proposed for the build of an entry. Entries without a name of
// their own, and indices outside the list, get the generic "C3宽屏启动.exe".
std::string_view defaultFileName(ResolutionItem item);

// Whether a screen of this size pre-selects the entry at start-up.
constexpr bool preselectsOn(const ResolutionEntry& entry, int width, int height) {
    switch (entry.preselect) {
        case ScreenRule::never: return false;
        case ScreenRule::sameSize: return width == entry.width && height == entry.height;
        case ScreenRule::sameWidth:
            return width == entry.width || (entry.alsoWidth != 0 && width == entry.alsoWidth);
    }
    return false;
}

// The entries a build can be made for, in list order.
std::vector<ResolutionItem> itemsWithTable();

}  // namespace c3ws
