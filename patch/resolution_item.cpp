#include "patch/resolution_item.h"

namespace c3ws {
namespace {

// A row that breaks one of these would show a wrong list or pre-select two
// entries at once; it fails here, when the rows are compiled.
consteval bool rowsAreWellFormed() {
    const ResolutionEntry& prompt = resolutionEntries[promptItem];
    if (prompt.width != 0 || !prompt.table.empty() || prompt.refusal ||
        prompt.preselect != ScreenRule::never) {
        return false;
    }
    for (std::size_t i = 0; i < resolutionEntries.size(); ++i) {
        const ResolutionEntry& row = resolutionEntries[i];
        if (row.listText.empty() || row.fileName.empty()) return false;
        if (i != promptItem && (row.width <= 0 || row.height <= 0)) return false;
        // Refused picks are the entries the window offers without a build.
        if (row.refusal && !row.table.empty()) return false;
        if (row.alsoWidth != 0 && row.preselect != ScreenRule::sameWidth) return false;
    }
    return true;
}
static_assert(rowsAreWellFormed(), "a row of resolutionEntries is incomplete");

// Every screen made of a width and a height that some row names: none may select two.
consteval bool noScreenSelectsTwo() {
    for (const ResolutionEntry& w : resolutionEntries) {
        for (const int width : {w.width, w.alsoWidth}) {
            for (const ResolutionEntry& h : resolutionEntries) {
                int selecting = 0;
                for (const ResolutionEntry& row : resolutionEntries) {
                    selecting += preselectsOn(row, width, h.height) ? 1 : 0;
                }
                if (selecting > 1) return false;
            }
        }
    }
    return true;
}
static_assert(noScreenSelectsTwo(), "two rows of resolutionEntries are pre-selected by one screen");

}  // namespace

const ResolutionEntry* entryOf(ResolutionItem item) {
    if (item < 0 || item >= resolutionItemCount) return nullptr;
    return &resolutionEntries[static_cast<std::size_t>(item)];
}

std::string_view listText(ResolutionItem item) {
    const ResolutionEntry* entry = entryOf(item);
    return entry != nullptr ? entry->listText : std::string_view{};
}

std::string_view defaultFileName(ResolutionItem item) {
    const ResolutionEntry* entry = entryOf(item);
    return entry != nullptr ? entry->fileName : genericFileName;
}

std::vector<ResolutionItem> itemsWithTable() {
    std::vector<ResolutionItem> items;
    for (ResolutionItem item = 0; item < resolutionItemCount; ++item) {
        if (!entryOf(item)->table.empty()) items.push_back(item);
    }
    return items;
}

}  // namespace c3ws
