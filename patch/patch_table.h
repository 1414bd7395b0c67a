// The byte patches that turn c3.exe into the build for one resolution, and their
// application to an image. An entry's table is in its row of the list
// (resolution_entries.h); entries without one leave the image as rendered.
//
// A table is applied whole or not at all: when the file ends before the table's
// farthest byte, nothing of it is written.
#pragma once

#include <cstddef>
#include <span>

#include "patch/engine_host.h"
#include "patch/hex_image.h"
#include "patch/patch_entry.h"
#include "patch/resolution_item.h"

namespace c3ws {

using PatchTable = std::span<const PatchEntry>;

// Empty for entries without a table and for indices outside the list.
PatchTable patchTableFor(ResolutionItem item);

// The smallest file the table fits in: one past the farthest byte of its entries
// with a valid offset, as the host converts the offsets. 0 without a table.
std::size_t requiredFileSize(PatchTable table, EngineHost& host);

// The same with the portable conversion, for whoever has no host at hand.
std::size_t requiredFileSize(ResolutionItem item);

enum class TableResult {
    applied,       // every entry with a valid offset is written (or there is no table)
    fileTooShort,  // the file ends before the table's farthest byte: nothing written
    otherBuild,    // the file is a build of another entry that this table would not
                   // wholly write over, so the result would mix two builds: nothing written
    cancelled,     // the host asked to stop: the image is incomplete
};

// Applies the item's table entry by entry, in table order; later entries win
// where they overlap. Entries with an offset below 1 are reported and skipped.
TableResult applyPatchTable(ResolutionItem item, WritePosition& image, EngineHost& host);

// Applies the entries in order, without the length check: for a caller that has
// made it. false: the host asked to stop.
bool applyEntries(PatchTable table, WritePosition& image, EngineHost& host);

}  // namespace c3ws
