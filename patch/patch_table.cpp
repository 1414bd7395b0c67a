/*
 * Finds an item's patch table through its row and applies it whole or not at all: applyPatchTable
 * sizes the table with requiredFileSize, refuses a buffer shorter than that size's image, and only
 * then hands the entries to applyEntries, which stops at the first cancellation.
 */
#include "patch/patch_table.h"

#include <algorithm>

namespace c3ws {

PatchTable patchTableFor(ResolutionItem item) {
    const ResolutionEntry* entry = entryOf(item);
    return entry != nullptr ? entry->table : PatchTable{};
}

// Read with the same conversion the entries are written with, so the check
// and the writes agree.
std::size_t requiredFileSize(PatchTable table, EngineHost& host) {
    std::size_t end = 0;
    for (const PatchEntry& entry : table) {
        const std::int32_t offset = parseHexOffset(entry.offsetText, host);
        if (offset < 1) continue;
        // An entry at 0x9BB40 with 37 items needs a file of 0x9BB40 + 37 bytes; offsets below 1
        // add nothing.
        end = std::max(end, static_cast<std::size_t>(offset) + patchByteCount(entry.bytesText));
    }
    return end;
}

std::size_t requiredFileSize(ResolutionItem item) {
    QuietHost quiet;
    return requiredFileSize(patchTableFor(item), quiet);
}

bool applyEntries(PatchTable table, WritePosition& image, EngineHost& host) {
    for (const PatchEntry& entry : table) {
        if (applyPatch(entry, image, host) == PatchResult::cancelled) return false;
    }
    return true;
}

TableResult applyPatchTable(ResolutionItem item, WritePosition& image, EngineHost& host) {
    const PatchTable table = patchTableFor(item);
    const auto length = static_cast<std::size_t>(image.imageEnd - image.imageStart);
    if (hexImageLength(requiredFileSize(table, host)) > length) return TableResult::fileTooShort;
    return applyEntries(table, image, host) ? TableResult::applied : TableResult::cancelled;
}

}  // namespace c3ws
