// inspect: what a file is (too short for any table, an original, a build, a mix
// of two builds, or a partial build), first in one line for scripts, then table
// by table.
#include "cli/commands.h"
#include "cli/input_file.h"
#include "cli/inspect_kind.h"
#include "cli/messages.h"
#include "patch/file_kind.h"

namespace c3ws::cli {
namespace {

ExitCode statusOf(InspectKind kind) {
    switch (kind) {
        case InspectKind::tooShort: return ExitCode::tooShort;
        case InspectKind::original: return ExitCode::success;
        case InspectKind::build: return ExitCode::build;
        case InspectKind::mix: return ExitCode::mix;
        case InspectKind::partial: return ExitCode::partial;
    }
    return ExitCode::partial;
}

}  // namespace

Outcome runInspect(const Arguments& arguments) {
    const InputFile input = readInput(arguments);
    if (input.failure) return *input.failure;

    const FileClassification kind = classifyFile(input.bytes);
    Outcome outcome{statusOf(inspectKindOf(kind)), messages::inspectKind(kind)};
    outcome.text += messages::inspectHeader(input.path, input.bytes.size());
    for (const TableCarry& table : kind.tables) outcome.text += messages::inspectLine(table);
    outcome.text += messages::inspectVerdict(kind);
    return outcome;
}

}  // namespace c3ws::cli
