// list: one line per entry, tab-separated, so that scripts can cut fields.
#include "cli/cli_host.h"
#include "cli/commands.h"
#include "patch/patch_table.h"

namespace c3ws::cli {

Outcome runList() {
    CliHost host;
    Outcome outcome;
    // Every index from 0 up to resolutionItemCount - 1 gets a row, whether or not it has a table,
    // with five tab-separated fields in the order help gives for list: index, name, default file
    // name, entry count, required size.
    for (ResolutionItem item = 0; item < resolutionItemCount; ++item) {
        outcome.text += std::to_string(item);
        outcome.text += '\t';
        outcome.text += listText(item);
        outcome.text += '\t';
        outcome.text += defaultFileName(item);
        outcome.text += '\t';
        outcome.text += std::to_string(patchTableFor(item).size());
        outcome.text += '\t';
        outcome.text += std::to_string(requiredFileSize(patchTableFor(item), host));
        outcome.text += '\n';
    }
    return outcome;
}

}  // namespace c3ws::cli
