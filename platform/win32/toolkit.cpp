// The start and the end of the program on Win32: the common controls, the
// fonts, the run directory as working directory, the event loop and the exit
// clean-up.
#include <windows.h>
#include <commctrl.h>

#include "platform/services.h"
#include "platform/system.h"
#include "platform/win32/backend.h"
#include "platform/win32/fonts.h"

namespace c3ws::ui {
namespace win32 {

// A function-local static, so there is one Backend for the whole program, built on first call; the
// namespace-scope references in this file and in window.cpp both reach it through here, whatever
// order their initializers run in.
Backend& backend() {
    static Backend state;
    return state;
}

HWND mainWindow() { return backend().window; }

// An index outside 0..controlCount-1 gives nullptr instead of reading past the controls array.
HWND controlWindow(Control control) {
    const int index = static_cast<int>(control);
    return index >= 0 && index < controlCount ? backend().controls[index] : nullptr;
}

// IsDialogMessageW moves focus between WS_TABSTOP controls on Tab; a message it handles must not
// be translated and dispatched a second time. Once WM_DESTROY has cleared the window, every
// message goes the plain way.
void dispatch(MSG& message) {
    HWND window = backend().window;
    if (window != nullptr && IsDialogMessageW(window, &message)) return;
    TranslateMessage(&message);
    DispatchMessageW(&message);
}

}  // namespace win32

namespace {
win32::Backend& state = win32::backend();
}  // namespace

// The working directory is set first, so relative paths resolve in the executable's folder. The
// common controls are registered before any window creates controls of these classes.
void startToolkit(int, char**) {
    sys::setWorkingDirectory(sys::executableDirectory());
    INITCOMMONCONTROLSEX controls{sizeof controls, ICC_STANDARD_CLASSES | ICC_PROGRESS_CLASS |
                                                       ICC_UPDOWN_CLASS | ICC_WIN95_CLASSES};
    InitCommonControlsEx(&controls);
    win32::fonts::startFontFallback();
}

void registerExitCleanup(void (*cleanup)()) { state.cleanup.set(cleanup); }

int runEventLoop() {
    MSG message{};
    int exitCode = 0;
    for (;;) {
        // GetMessageW returns 0 for WM_QUIT, -1 on failure, and nonzero otherwise.
        const BOOL got = GetMessageW(&message, nullptr, 0, 0);
        if (got == 0) {
            // WM_QUIT carries the code given to PostQuitMessage, which is 0 when the window is
            // destroyed.
            exitCode = static_cast<int>(message.wParam);
            break;
        }
        // On failure the loop ends with exit code 0.
        if (got == -1) break;
        win32::dispatch(message);
    }
    state.cleanup.runOnce();
    return exitCode;
}

// The cleanup runs before the window is destroyed. ExitProcess does not return, so the loop's own
// cleanup call is never reached on this path.
void endProgram(int exitCode) {
    state.cleanup.runOnce();
    if (state.window != nullptr) DestroyWindow(state.window);
    ExitProcess(static_cast<UINT>(exitCode));
}

}  // namespace c3ws::ui
