// The screen's DPI as this DPI-aware program sees it (the manifest declares it
// per-monitor aware, version 2 where the system has it). The window's layout,
// fonts and skin are designed in pixels at 96 DPI and scaled by DPI / 96 here.
// Functions the system lacks (before Windows 10) are looked up at run time and
// fall back to the system-wide DPI.
#pragma once

#include <windows.h>

namespace c3ws::ui::win32 {

inline constexpr int designDpi = 96;

// The system-wide DPI, the one the stock objects are made for.
int systemDpi();

// The DPI of the primary display: the main window is centred there.
int primaryDpi();

// The DPI the window is drawn at.
int dpiOf(HWND window);

// Pixels at 96 DPI to pixels at `dpi`, rounded half away from zero.
inline int scaled(int designPixels, int dpi) { return MulDiv(designPixels, dpi, designDpi); }

}  // namespace c3ws::ui::win32
