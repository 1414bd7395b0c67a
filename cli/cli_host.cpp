/*
 * Counts each skipped table offset and reports it on standard error; hex text goes to the platform
 * first, and to the engine's conversion only when that yields nothing.
 */
#include "cli/cli_host.h"

#include <cstdio>

#include "cli/messages.h"
#include "platform/system.h"

namespace c3ws::cli {

void CliHost::reportBadOffset() {
    ++badOffsets_;
    printError(messages::badOffset());
}

std::int32_t CliHost::convertHexText(std::string_view prefixedText) {
    if (const std::optional<std::int32_t> value = sys::hexTextToInt(prefixedText)) return *value;
    return EngineHost::convertHexText(prefixedText);
}

}  // namespace c3ws::cli
