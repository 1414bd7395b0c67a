// The fonts of the program's windows on systems without "宋体". On a Windows
// with SimSun nothing here changes a font. Elsewhere (a Wine prefix, as a rule)
// the controls that ask for SimSun get an installed font that covers the
// program's texts, and every control of the GUI thread whose font lacks them,
// those of message boxes and of the save dialog included, gets that font at
// the same size. Where no installed font has them, the program's own subset of
// WenQuanYi Micro Hei (fonts/) is registered for this process alone. Nothing
// here can stop the program: at worst a font stays as the system gave it.
//
// GUI thread only. Fonts made here live as long as the process.
#pragma once

#include <windows.h>

#include <string>

namespace c3ws::ui::win32::fonts {

// Decides once which font stands in for SimSun and starts the thread's font
// fallback. Called before the first window is made.
void startFontFallback();

// "宋体" (SimSun) at this character height in pixels, normal weight, or its
// stand-in.
HFONT songTi(int characterHeight);

// The system's default GUI font at this DPI, or the same size in the
// stand-in's face when it lacks the program's texts.
HFONT defaultGui(int dpi);

// The font a control is given in place of `font`: `font` itself when it covers
// the program's texts or SimSun is installed.
HFONT covering(HFONT font);

// The face standing in for SimSun; empty when SimSun is installed.
std::wstring standInFace();

}  // namespace c3ws::ui::win32::fonts
