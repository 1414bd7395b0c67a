// The file services as the window sees them, forwarded to the operating-system
// layer.
#include <string>

#include "platform/services.h"
#include "platform/system.h"

namespace c3ws::ui {

std::string runDirectory() { return sys::executableDirectory(); }
bool fileExists(const std::string& path) { return sys::fileExists(path); }
sys::FileRead readWholeFile(const std::string& path) { return sys::readWholeFile(path); }
sys::FileError writeWholeFile(const std::string& path, std::span<const std::uint8_t> bytes) {
    return sys::replaceWholeFile(path, bytes);
}
std::optional<std::int32_t> hexTextToInt(std::string_view prefixedText) {
    return sys::hexTextToInt(prefixedText);
}

}  // namespace c3ws::ui
