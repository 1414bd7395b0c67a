// What a file is, judged by the patch tables: the original, a build of one
// resolution, a mix of two builds, or a partial build. And whether building one
// resolution from it would leave bytes of another build behind.
//
// The tables write fixed bytes at fixed places, so a build of one resolution
// made from a build of another keeps the first build's bytes wherever the second
// table writes nothing. Such a file is neither build; the engine refuses to make
// it (see conflictingBuild).
//
// An entry counts as carried only when every byte it leaves behind is present:
// single bytes of a table match an unpatched file by chance. Only bytes inside
// the file are read; an entry that reaches past the end is not carried.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "patch/resolution_item.h"

namespace c3ws {

struct TableCarry {
    ResolutionItem item = 0;
    std::size_t entries = 0;         // entries that leave at least one byte behind
    std::size_t entriesCarried = 0;  // of those, entries whose every byte is present
    std::size_t bytes = 0;           // bytes the table leaves behind
    std::size_t bytesPresent = 0;    // of those, bytes the file holds
    std::size_t neededSize = 0;      // the file size the table's farthest byte needs
    bool fileTooShort = false;       // the file ends before that byte

    bool all() const { return entries > 0 && entriesCarried == entries; }
};

enum class FileKind {
    original,  // carries no whole entry of any table
    build,     // carries every entry of one table, and nothing of another beyond it
    mix,       // a build that also carries whole entries of another table where it writes nothing
    partial,   // carries whole entries of a table, but no table whole
};

struct FileClassification {
    FileKind kind = FileKind::original;
    std::optional<ResolutionItem> buildOf;    // build and mix: the table carried whole
    std::optional<ResolutionItem> mixedWith;  // mix: a table with entries beyond buildOf's places
    std::vector<TableCarry> tables;           // one per item with a table, in list order
};

FileClassification classifyFile(std::span<const std::uint8_t> file);

// The build the file already is that building `target` from it would not wipe
// out: a table carried whole that writes at places the target's table does not.
// nullopt: the build may go ahead (the file is no build, a build of the target,
// or a build whose every place the target's table writes over).
std::optional<ResolutionItem> conflictingBuild(std::span<const std::uint8_t> file,
                                               ResolutionItem target);

// True when every place `from`'s table writes is written by `to`'s table too, so
// that building `to` from a build of `from` gives a clean build of `to`.
bool tableCovers(ResolutionItem to, ResolutionItem from);

}  // namespace c3ws
