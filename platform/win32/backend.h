// What the parts of the Win32 backend share: the one window, its controls and
// the state kept between service calls, and the Windows headers with the
// settings this backend builds with. Included only by the backend's own
// sources; everything runs on the GUI thread, so nothing here is locked.
#pragma once

#include <windows.h>

#include <array>
#include <string>

#include "platform/edit_text_store.h"
#include "platform/exit_cleanup.h"
#include "platform/pump_throttle.h"
#include "platform/services.h"
#include "platform/win32/dpi.h"

namespace c3ws::ui::win32 {

inline constexpr int controlCount = static_cast<int>(ui::controlCount);  // compared with int indices

struct Backend {
    HWND window = nullptr;
    std::array<HWND, controlCount> controls{};
    WindowHandlers handlers{};
    ExitCleanup cleanup;
    bool closed = false;
    WindowLayout layout{};  // as designed, at 96 DPI
    int dpi = win32::designDpi;  // the DPI the window is laid out for
    std::array<ControlKind, controlCount> kinds{};
    // Wine's edit control takes some 0.7 s to analyse a 3.6-million-character
    // image and 0.2 s to let it go again: the control stays empty.
    EditTextStore editTexts;
    // The resolution list's selection field and entry heights, in pixels.
    struct {
        int field = 0;
        int entry = 0;
    } listMeasures;
    PumpThrottle pump;
};

Backend& backend();

// The main window, or nullptr before it exists and after it has been destroyed.
HWND mainWindow();

// The window of a control, or nullptr.
HWND controlWindow(Control control);

// A window's text; empty for none.
std::wstring windowText(HWND window);

// One message of the thread's queue, with dialog navigation (Tab between the
// controls, Space on a button) without a dialog template.
void dispatch(MSG& message);

}  // namespace c3ws::ui::win32
