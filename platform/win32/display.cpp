// The display mode of the primary display.
#include <windows.h>

#include "platform/services.h"

namespace c3ws::ui {

DisplayMode currentDisplayMode() {
    DEVMODEW mode{};
    mode.dmSize = sizeof mode;
    // Every field stays zero when the primary display's current mode cannot be read. Otherwise the
    // four values come as the system reports them.
    if (!EnumDisplaySettingsW(nullptr, ENUM_CURRENT_SETTINGS, &mode)) return {};
    return {static_cast<std::int32_t>(mode.dmPelsWidth), static_cast<std::int32_t>(mode.dmPelsHeight),
            static_cast<std::int32_t>(mode.dmBitsPerPel),
            static_cast<std::int32_t>(mode.dmDisplayFrequency)};
}

}  // namespace c3ws::ui
