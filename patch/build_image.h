// From the bytes of c3.exe to its patched hex image: render every byte, apply
// the table of the chosen entry, hand the text over. The entry is taken once, by
// the caller, so a change of the list's selection during a build changes nothing.
#pragma once

#include <cstdint>
#include <span>

#include "patch/engine_host.h"
#include "patch/hex_image.h"
#include "patch/patch_table.h"
#include "patch/resolution_item.h"

namespace c3ws {

struct BuiltImage {
    TableResult result = TableResult::applied;
    HexImage image;               // empty unless result is applied
    std::size_t requiredSize = 0; // the smallest file the item's table fits in
    ResolutionItem existingBuild = 0;  // otherBuild: the entry the file is a build of
};

// The bytes are only read. This is where a file is judged able to carry the
// table or not: the table is checked against the file's length, by the host's
// own conversion of the offsets, before anything is rendered, so a file too
// short for it costs nothing. A file that is already the build of another entry
// is refused next, where the two builds would mix (see file_kind.h).
BuiltImage buildHexImage(std::span<const std::uint8_t> bytes, ResolutionItem item,
                         EngineHost& host);

}  // namespace c3ws
