/*
 * Turns a file into its hex image with an item's table applied. It first refuses a file shorter
 * than the table needs, then one that already is a build this table would leave mixed. Every
 * result carries the needed size, but only an applied result carries the image.
 */
#include "patch/build_image.h"

#include <cstring>

#include "patch/file_kind.h"

namespace c3ws {

BuiltImage buildHexImage(std::span<const std::uint8_t> bytes, ResolutionItem item,
                         EngineHost& host) {
    const PatchTable table = patchTableFor(item);
    const std::size_t needed = requiredFileSize(table, host);
    if (bytes.size() < needed) return {TableResult::fileTooShort, {}, needed};
    if (const std::optional<ResolutionItem> other = conflictingBuild(bytes, item)) {
        return {TableResult::otherBuild, {}, needed, *other};
    }

    HexImage image = uninitialisedHexImage(bytes.size());
    if (!host.takesTurns()) {
        renderHexText(bytes, image.data());
    } else {
        // A turn after every byte, so the window repaints and answers meanwhile.
        for (std::size_t k = 0; k < bytes.size(); ++k) {
            // Three characters per byte but two for the last, so 3 bytes fill 3 + 3 + 2 = 8.
            const std::size_t characters = k + 1 < bytes.size() ? 3 : 2;
            std::memcpy(image.data() + 3 * k, hexGroups[bytes[k]].data(), characters);
            if (!host.processPendingEvents()) return {TableResult::cancelled, {}, needed};
        }
    }
    WritePosition at{image.data(), image.data(), image.data() + image.size()};

    if (!applyEntries(table, at, host)) return {TableResult::cancelled, {}, needed};
    return {TableResult::applied, std::move(image), needed};
}

}  // namespace c3ws
