/*
 * Reads the DPIs that dpi.h declares. The newer per-monitor and per-window functions are looked up
 * on first use, from a module already loaded or from a system library. A missing function, a
 * failed call or a zero result falls back to the system-wide DPI, which is 96 when even that
 * cannot be read.
 */
#include "platform/win32/dpi.h"

#include "platform/win32/system/system_library.h"

namespace c3ws::ui::win32 {

int systemDpi() {
    HDC screen = GetDC(nullptr);
    const int dpi = screen != nullptr ? GetDeviceCaps(screen, LOGPIXELSY) : designDpi;
    if (screen != nullptr) ReleaseDC(nullptr, screen);
    // A screen DC that cannot be had, or a LOGPIXELSY of zero or less, gives designDpi (96).
    return dpi > 0 ? dpi : designDpi;
}

namespace {

template <typename Function>
Function lookUp(const wchar_t* module, const char* name) {
    HMODULE loaded = GetModuleHandleW(module);
    // A module already in the process is used as it is; otherwise it is loaded. A missing module
    // or export gives nullptr, and the caller falls back.
    if (loaded == nullptr) loaded = sys::loadSystemLibrary(module);
    return loaded != nullptr ? reinterpret_cast<Function>(reinterpret_cast<void*>(GetProcAddress(loaded, name)))
                             : nullptr;
}

}  // namespace

int primaryDpi() {
    // Windows 8.1 on: the monitor's own DPI.
    using GetDpiForMonitorFunction = HRESULT(WINAPI*)(HMONITOR, int, UINT*, UINT*);
    static const auto forMonitor = lookUp<GetDpiForMonitorFunction>(L"shcore.dll", "GetDpiForMonitor");
    if (forMonitor != nullptr) {
        UINT x = 0, y = 0;
        HMONITOR primary = MonitorFromPoint(POINT{0, 0}, MONITOR_DEFAULTTOPRIMARY);
        if (SUCCEEDED(forMonitor(primary, 0 /* MDT_EFFECTIVE_DPI */, &x, &y)) && y > 0) {
            return static_cast<int>(y);
        }
    }
    return systemDpi();
}

int dpiOf(HWND window) {
    using GetDpiForWindowFunction = UINT(WINAPI*)(HWND);
    static const auto forWindow = lookUp<GetDpiForWindowFunction>(L"user32.dll", "GetDpiForWindow");
    if (forWindow != nullptr && window != nullptr) {
        const UINT dpi = forWindow(window);
        if (dpi > 0) return static_cast<int>(dpi);
    }
    return systemDpi();
}

}  // namespace c3ws::ui::win32
