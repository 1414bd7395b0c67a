// The file services of platform/services.h as every real window backend gives
// them: handed straight to the operating-system layer. Only the run directory
// differs between the backends (each has its own files.cpp); the scripted
// backend of the tests plays all of them itself.
#include "platform/services.h"
#include "platform/system.h"

namespace c3ws::ui {

bool fileExists(const std::string& path) { return sys::fileExists(path); }

sys::FileRead readWholeFile(const std::string& path) { return sys::readWholeFile(path); }

sys::WriteResult writeWholeFile(const std::string& path, std::span<const std::uint8_t> bytes,
                                const sys::SourceRights& source, sys::IfExists ifExists) {
    return sys::replaceWholeFile(path, bytes, ifExists, source);
}

std::optional<std::int32_t> hexTextToInt(std::string_view prefixedText) {
    return sys::hexTextToInt(prefixedText);
}

}  // namespace c3ws::ui
