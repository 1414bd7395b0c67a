/*
 * Holds the display mode found at start-up and finds the list entry that mode preselects.
 */
#include "app/display_mode.h"

namespace c3ws::app {

std::optional<ui::DisplayMode> detectedDisplayMode;

std::optional<ResolutionItem> preselectedItem(const ui::DisplayMode& mode) {
    std::optional<ResolutionItem> chosen;
    for (ResolutionItem item = 0; item < resolutionItemCount; ++item) {
        // The last matching entry wins, not the first.
        if (preselectsOn(*entryOf(item), mode.width, mode.height)) chosen = item;
    }
    return chosen;
}

}  // namespace c3ws::app
