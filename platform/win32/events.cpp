// The event pump of the long build, throttled as platform/pump_throttle.h says.
#include <windows.h>

#include "platform/services.h"
#include "platform/win32/backend.h"

namespace c3ws::ui {
namespace {

// Reached once here, not through backend() on each of the millions of calls.
win32::Backend& state = win32::backend();

}  // namespace

bool processPendingEvents() {
    if (state.closed) return false;
    if (!state.pump.due()) return true;
    MSG message{};
    while (!state.closed && PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
        if (message.message == WM_QUIT) {
            // The event loop must still see it once the running command returns.
            PostQuitMessage(static_cast<int>(message.wParam));
            break;
        }
        win32::dispatch(message);
    }
    state.pump.dispatched();
    return !state.closed;
}

}  // namespace c3ws::ui
