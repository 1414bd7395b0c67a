#include "patch/build_image.h"

namespace c3ws {

BuiltImage buildHexImage(std::span<const std::uint8_t> bytes, ResolutionItem item,
                         EngineHost& host) {
    const PatchTable table = patchTableFor(item);
    const std::size_t needed = requiredFileSize(table, host);
    if (bytes.size() < needed) return {TableResult::fileTooShort, {}, needed};

    HexImage image = blankHexImage(bytes.size());
    WritePosition at{image.data(), image.data(), image.data() + image.size()};
    const bool turns = host.takesTurns();
    for (const std::uint8_t byte : bytes) {
        writePair(at, byteToHexPair(byte));
        if (turns && !host.processPendingEvents()) return {TableResult::cancelled, {}, needed};
    }

    if (!applyEntries(table, at, host)) return {TableResult::cancelled, {}, needed};
    return {TableResult::applied, std::move(image), needed};
}

}  // namespace c3ws
