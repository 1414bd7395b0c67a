// What inspect calls a file: the engine's four kinds (patch/file_kind.h), and
// before them one of the command line's own, for a file shorter than every
// table needs (an empty one among them). Such a file is no c3.exe at all,
// whatever bytes of a table it happens to hold, and is not called an original.
#pragma once

#include <algorithm>

#include "patch/file_kind.h"

namespace c3ws::cli {

enum class InspectKind { tooShort, original, build, mix, partial };

inline InspectKind inspectKindOf(const FileClassification& file) {
    if (std::all_of(file.tables.begin(), file.tables.end(), [](const TableCarry& table) { return table.fileTooShort; })) {
        return InspectKind::tooShort;
    }
    switch (file.kind) {
        case FileKind::original: return InspectKind::original;
        case FileKind::build: return InspectKind::build;
        case FileKind::mix: return InspectKind::mix;
        case FileKind::partial: return InspectKind::partial;
    }
    return InspectKind::partial;
}

}  // namespace c3ws::cli
