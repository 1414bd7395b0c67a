#include "patch/file_kind.h"

#include <algorithm>
#include <array>
#include <map>

#include "patch/engine_host.h"
#include "patch/patch_entry.h"
#include "patch/patch_table.h"

namespace c3ws {
namespace {

struct PlacedByte {
    std::size_t offset = 0;
    std::uint8_t value = 0;
};

// What one table leaves in a file: per entry the bytes it still owns once the
// later entries have written over it (the entry at 9BAFE is written twice, and
// only the second write stays), and all its places, sorted.
struct TableFootprint {
    std::vector<std::vector<PlacedByte>> entries;  // entries that leave no byte are left out
    std::vector<std::size_t> places;
    std::size_t farthestEnd = 0;  // the size a file needs for the table's last byte
};

TableFootprint footprintOf(ResolutionItem item) {
    QuietHost quiet;
    struct Owner {
        std::size_t entry;
        std::uint8_t value;
    };
    std::map<std::size_t, Owner> owners;
    const PatchTable table = patchTableFor(item);
    for (std::size_t i = 0; i < table.size(); ++i) {
        const std::int32_t offset = parseHexOffset(table[i].offsetText, quiet);
        if (offset < 1) continue;  // never written, so never carried
        auto at = static_cast<std::size_t>(offset);
        for (const std::uint8_t value : patchBytes(table[i].bytesText)) owners[at++] = {i, value};
    }

    TableFootprint footprint;
    std::vector<std::vector<PlacedByte>> byEntry(table.size());
    for (const auto& [offset, owner] : owners) {
        byEntry[owner.entry].push_back({offset, owner.value});
        footprint.places.push_back(offset);
        footprint.farthestEnd = offset + 1;
    }
    for (auto& bytes : byEntry) {
        if (!bytes.empty()) footprint.entries.push_back(std::move(bytes));
    }
    return footprint;
}

// The tables are constant, so their footprints are worked out once.
const TableFootprint& footprint(ResolutionItem item) {
    static const auto all = [] {
        std::array<TableFootprint, resolutionItemCount> footprints;
        for (ResolutionItem i = 0; i < resolutionItemCount; ++i) {
            footprints[static_cast<std::size_t>(i)] = footprintOf(i);
        }
        return footprints;
    }();
    static const TableFootprint none;
    if (item < 0 || item >= resolutionItemCount) return none;
    return all[static_cast<std::size_t>(item)];
}

bool present(const PlacedByte& byte, std::span<const std::uint8_t> file) {
    return byte.offset < file.size() && file[byte.offset] == byte.value;
}

bool carried(const std::vector<PlacedByte>& entry, std::span<const std::uint8_t> file) {
    return std::all_of(entry.begin(), entry.end(), [file](const PlacedByte& byte) { return present(byte, file); });
}

TableCarry carryOf(ResolutionItem item, std::span<const std::uint8_t> file) {
    const TableFootprint& table = footprint(item);
    TableCarry carry{item};
    carry.neededSize = table.farthestEnd;
    carry.fileTooShort = file.size() < carry.neededSize;
    carry.entries = table.entries.size();
    for (const auto& entry : table.entries) {
        const auto found = static_cast<std::size_t>(
            std::count_if(entry.begin(), entry.end(), [file](const PlacedByte& byte) { return present(byte, file); }));
        carry.bytes += entry.size();
        carry.bytesPresent += found;
        if (found == entry.size()) ++carry.entriesCarried;
    }
    return carry;
}

std::vector<TableCarry> carriesOf(std::span<const std::uint8_t> file) {
    std::vector<TableCarry> tables;
    for (ResolutionItem item = 0; item < resolutionItemCount; ++item) {
        if (!footprint(item).entries.empty()) tables.push_back(carryOf(item, file));
    }
    return tables;
}

bool writesAt(const TableFootprint& table, std::size_t offset) {
    return std::binary_search(table.places.begin(), table.places.end(), offset);
}

// The whole entries of `other` that the file carries at places `build` does not write.
std::size_t entriesBeyond(ResolutionItem other, ResolutionItem build, std::span<const std::uint8_t> file) {
    const TableFootprint& base = footprint(build);
    std::size_t count = 0;
    for (const auto& entry : footprint(other).entries) {
        const bool outside = std::any_of(entry.begin(), entry.end(), [&base](const PlacedByte& byte) {
            return !writesAt(base, byte.offset);
        });
        if (outside && carried(entry, file)) ++count;
    }
    return count;
}

// Of the tables carried whole that pass the filter, the one with the most bytes:
// tables share many bytes, and the longer match is the stronger evidence.
template <typename Filter>
std::optional<ResolutionItem> strongestWhole(std::span<const TableCarry> tables, Filter filter) {
    const TableCarry* found = nullptr;
    for (const TableCarry& table : tables) {
        if (!table.all() || !filter(table.item)) continue;
        if (found == nullptr || table.bytes > found->bytes) found = &table;
    }
    if (found == nullptr) return std::nullopt;
    return found->item;
}

}  // namespace

bool tableCovers(ResolutionItem to, ResolutionItem from) {
    const TableFootprint& target = footprint(to);
    return std::all_of(footprint(from).places.begin(), footprint(from).places.end(),
                       [&target](std::size_t offset) { return writesAt(target, offset); });
}

FileClassification classifyFile(std::span<const std::uint8_t> file) {
    FileClassification result;
    result.tables = carriesOf(file);
    result.buildOf = strongestWhole(result.tables, [](ResolutionItem) { return true; });
    if (result.buildOf) {
        // Tables share entries, so leftovers of one build match several tables;
        // the one with the most of them is the build that was there before.
        std::size_t most = 0;
        for (const TableCarry& table : result.tables) {
            if (table.item == *result.buildOf) continue;
            const std::size_t beyond = entriesBeyond(table.item, *result.buildOf, file);
            if (beyond > most) {
                most = beyond;
                result.mixedWith = table.item;
            }
        }
        result.kind = result.mixedWith ? FileKind::mix : FileKind::build;
        return result;
    }
    const bool anyEntry = std::any_of(result.tables.begin(), result.tables.end(),
                                      [](const TableCarry& table) { return table.entriesCarried > 0; });
    result.kind = anyEntry ? FileKind::partial : FileKind::original;
    return result;
}

std::optional<ResolutionItem> conflictingBuild(std::span<const std::uint8_t> file,
                                               ResolutionItem target) {
    // An entry without a table writes nothing: its "build" is the file as it is.
    if (footprint(target).entries.empty()) return std::nullopt;
    const std::vector<TableCarry> tables = carriesOf(file);
    return strongestWhole(tables, [target](ResolutionItem item) {
        return item != target && !tableCovers(target, item);
    });
}

}  // namespace c3ws
