// The Win32 backend's window, in this process, built from the program's own
// layout: the resolution list (entries 2 px taller than those of a plain list
// with the same font, opening with seven or eight entries and a scroll bar),
// every control's text in glyphs its own font has, and the window's outer size
// at the screen's DPI. Prints its figures; exits 1 on a failed check.
//
// Usage: c3ws-win32-window-test [FACE]   FACE: the font expected to stand in
// for SimSun ("-" for any that covers the texts)
#include <windows.h>
#include <commctrl.h>

#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "app/main_window_layout.h"
#include "platform/services.h"
#include "platform/win32/backend.h"
#include "platform/win32/fonts.h"
#include "platform/win32/system/wide_text.h"

namespace {

using namespace c3ws;
using ui::Control;

// Counts failed checks across the whole run. A failed check never stops the test, so every figure
// still prints, and the exit code at the end depends only on whether this stayed zero.
int failures = 0;

// A check and what it says, printf-style.
template <typename... Values>
void check(bool ok, const char* format, Values... values) {
    // The verdict is printed ahead of every message, passing or not, so the output reads as one
    // line per check.
    std::printf("%s: ", ok ? "ok" : "FAILED");
    std::printf(format, values...);
    std::printf("\n");
    if (!ok) ++failures;
}

std::string text(const std::wstring& wide) { return win32::narrow(wide); }

std::wstring windowText(HWND window) {
    // The buffer has one slot more than the text length because GetWindowTextW writes a
    // terminator. The resize then cuts it to the count GetWindowTextW returned. For a four-letter
    // caption the buffer holds 5, the call returns 4, and the string ends with 4 characters.
    std::wstring result(static_cast<std::size_t>(GetWindowTextLengthW(window)) + 1, L'\0');
    result.resize(static_cast<std::size_t>(GetWindowTextW(window, result.data(), static_cast<int>(result.size()))));
    return result;
}

HFONT fontOf(HWND window) { return reinterpret_cast<HFONT>(SendMessageW(window, WM_GETFONT, 0, 0)); }

// The characters of the text that the font itself has no glyph for.
std::wstring missingGlyphs(HFONT font, const std::wstring& shown) {
    // There is one glyph index per UTF-16 unit of the text. GGI_MARK_NONEXISTING_GLYPHS makes GDI
    // write 0xFFFF for each unit the selected font cannot draw itself, and the loop below collects
    // those units.
    std::vector<WORD> glyphs(shown.size());
    HDC dc = GetDC(nullptr);
    // The font is selected into the screen DC so that GetGlyphIndicesW consults it. The previous
    // object is put back before the DC is released.
    HGDIOBJ old = SelectObject(dc, font);
    GetGlyphIndicesW(dc, shown.c_str(), static_cast<int>(shown.size()), glyphs.data(), GGI_MARK_NONEXISTING_GLYPHS);
    SelectObject(dc, old);
    ReleaseDC(nullptr, dc);
    std::wstring missing;
    for (std::size_t i = 0; i < shown.size(); ++i) {
        if (glyphs[i] == 0xFFFF) missing.push_back(shown[i]);
    }
    return missing;
}

void checkGlyphs(HWND control, const std::wstring& shown, bool simSun) {
    // The check passes whenever simSun is true, whatever is missing, because then the system draws
    // the lacking characters from the linked font.
    const std::wstring missing = missingGlyphs(fontOf(control), shown);
    // With SimSun installed Windows links it in for what a font lacks.
    check(simSun || missing.empty(), "\"%s\" in glyphs of its own font; lacking: \"%s\"", text(shown).c_str(),
          text(missing).c_str());
}

int plainEntryHeight(HWND parent, HFONT font) {
    // A throwaway drop-down list with the same font and no owner-draw style, never shown, gives
    // the entry height the common control picks on its own. Comparing against it isolates exactly
    // the extra height the backend adds.
    HWND plain = CreateWindowExW(0, WC_COMBOBOXW, L"", WS_CHILD | CBS_DROPDOWNLIST, 0, 0, 100, 100, parent,
                                 nullptr, GetModuleHandleW(nullptr), nullptr);
    SendMessageW(plain, WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);
    const auto height = static_cast<int>(SendMessageW(plain, CB_GETITEMHEIGHT, 0, 0));
    DestroyWindow(plain);
    return height;
}

// Drains the queue without blocking, so creating, showing and dropping down have finished their
// layout before any geometry is read.
void pump() {
    MSG message;
    while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) DispatchMessageW(&message);
}

}  // namespace

int main(int argc, char** argv) {
    const std::string expectedFace = argc > 1 ? argv[1] : "-";
    ui::startToolkit(argc, argv);
    const ui::WindowLayout& layout = app::mainWindowLayout();
    ui::createMainWindow(layout, ui::WindowHandlers{});
    // Eleven entries are inserted, more than the seven or eight the open list is expected to show,
    // so a scroll bar must appear. Entries 0 and 10, read back for the glyph check, hold texts
    // with non-ASCII characters.
    for (int i = 0; i < 3; ++i) ui::insertItem(Control::分辨率选择, i, i == 0 ? "请选择相应游戏分辨率大小" : "1280×768");
    for (int i = 3; i < 11; ++i) ui::insertItem(Control::分辨率选择, i, "1920×1080");
    ui::setSelection(Control::分辨率选择, 10);
    ui::setControlSkin(3);
    ui::showMainWindow();
    pump();

    HWND window = ui::win32::mainWindow();
    HDC screen = GetDC(nullptr);
    const int dpi = GetDeviceCaps(screen, LOGPIXELSY);
    ReleaseDC(nullptr, screen);
    // Converts 96-DPI pixels to screen pixels, rounding to the nearest. At 144 DPI 420 becomes
    // 630, and at 120 DPI 2 becomes lround(2.5) = 3.
    const auto scaled = [dpi](int pixels) { return static_cast<int>(std::lround(pixels * dpi / 96.0)); };

    // The window at this DPI.
    RECT outer;
    GetWindowRect(window, &outer);
    const int width = outer.right - outer.left;
    const int height = outer.bottom - outer.top;
    RECT client;
    GetClientRect(window, &client);
    std::printf("dpi %d: window %d x %d, client area %ld x %ld\n", dpi, width, height, client.right, client.bottom);
    check(width == scaled(layout.outerWidth) && height == scaled(layout.outerHeight), "the window is %d x %d at this DPI",
          scaled(layout.outerWidth), scaled(layout.outerHeight));
    for (const ui::ControlLayout& c : layout.controls) {
        HWND control = ui::win32::controlWindow(c.control);
        // Skips hidden controls, progress bars and any control the backend has no window for.
        if (!c.visible || c.kind == ui::ControlKind::progressBar || control == nullptr) continue;
        RECT rect;
        GetWindowRect(control, &rect);
        // Maps the two corner POINTs of the screen rectangle into the main window's client
        // coordinates, so they compare directly with GetClientRect's rectangle, whose origin is
        // 0,0.
        MapWindowPoints(nullptr, window, reinterpret_cast<POINT*>(&rect), 2);
        check(rect.left >= 0 && rect.top >= 0 && rect.right <= client.right && rect.bottom <= client.bottom,
              "control %d (\"%s\") inside the client area", static_cast<int>(c.control), std::string(c.text).c_str());
        if (c.kind == ui::ControlKind::label || c.kind == ui::ControlKind::pushButton) {
            // Nothing clipped: the text fits its control's width.
            const std::wstring shown = windowText(control);
            // A DC from GetDC starts with the default font, so the control's own font must be
            // selected before measuring, or the extent would be wrong.
            HDC dc = GetDC(control);
            HGDIOBJ old = SelectObject(dc, fontOf(control));
            SIZE extent{};
            GetTextExtentPoint32W(dc, shown.c_str(), static_cast<int>(shown.size()), &extent);
            SelectObject(dc, old);
            ReleaseDC(control, dc);
            check(extent.cx <= rect.right - rect.left && extent.cy <= rect.bottom - rect.top,
                  "\"%s\" fits its control: %ld x %ld px in %ld x %ld", text(shown).c_str(), extent.cx, extent.cy,
                  rect.right - rect.left, rect.bottom - rect.top);
        }
    }

    // The fonts.
    const std::wstring face = ui::win32::fonts::standInFace();
    const bool simSun = face.empty();
    std::printf("stand-in for SimSun: %s\n", simSun ? "(none: SimSun installed)" : text(face).c_str());
    // Passing "-" as the argument skips this check.
    if (expectedFace != "-") check(text(face) == expectedFace, "the stand-in is %s", expectedFace.c_str());
    HWND list = ui::win32::controlWindow(Control::分辨率选择);
    for (Control c : {Control::读入按钮, Control::写出按钮, Control::标签1, Control::标签2}) {
        HWND control = ui::win32::controlWindow(c);
        checkGlyphs(control, windowText(control), simSun);
    }
    // i takes only 0 and 10, the first and last entries.
    for (int i = 0; i < 11; i += 10) {
        // CB_GETLBTEXT takes no buffer size, so the 64 characters must outlast every text inserted
        // above.
        wchar_t entry[64] = {};
        SendMessageW(list, CB_GETLBTEXT, i, reinterpret_cast<LPARAM>(entry));
        checkGlyphs(list, entry, simSun);
    }

    // The resolution list.
    const int plain = plainEntryHeight(window, fontOf(list));
    // A wParam of 0 asks for the height of the list entries; -1 would give the selection field's
    // height instead.
    const auto entry = static_cast<int>(SendMessageW(list, CB_GETITEMHEIGHT, 0, 0));
    std::printf("list entry %d px, a plain list's %d px\n", entry, plain);
    // If a plain entry is 16 px at 96 DPI with 2 px extra, the entry here must be 18. At 144 DPI
    // the extra scales to 3.
    check(entry == plain + scaled(layout.listEntryExtraHeight), "entries 2 px (at 96 DPI) taller than a plain list's");
    SendMessageW(list, CB_SHOWDROPDOWN, TRUE, 0);
    pump();
    COMBOBOXINFO info{};
    info.cbSize = sizeof info;
    GetComboBoxInfo(list, &info);
    RECT open, inside;
    GetWindowRect(info.hwndList, &open);
    GetClientRect(info.hwndList, &inside);
    // Counts the whole entries that fit in the open list's client height. For example, 130 px over
    // 18 px entries gives 7. A zero entry height yields 0 instead of dividing by zero.
    const int shown = entry > 0 ? (inside.bottom - inside.top) / entry : 0;
    RECT closed;
    GetWindowRect(list, &closed);
    std::printf("list closed %ld px, open %ld px, %d entries shown\n", closed.bottom - closed.top,
                open.bottom - open.top, shown);
    check(shown == 7 || shown == 8, "seven or eight entries shown");
    int laidOut = 0;
    for (const ui::ControlLayout& c : layout.controls) {
        // Takes the list's laid-out height, which must hold the field and the open list together.
        // If the list is absent from the layout this stays 0 and the check fails.
        if (c.control == Control::分辨率选择) laidOut = scaled(c.height);
    }
    check(closed.bottom - closed.top + open.bottom - open.top <= laidOut,
          "field and open list within the laid-out height");
    SCROLLBARINFO bar{};
    bar.cbSize = sizeof bar;
    // rgstate[0] describes the scroll bar as a whole; if it is not marked invisible, the open list
    // shows a bar for the entries beyond view.
    check(GetScrollBarInfo(info.hwndList, OBJID_VSCROLL, &bar) && (bar.rgstate[0] & STATE_SYSTEM_INVISIBLE) == 0,
          "a scroll bar for the rest");
    // Closes the drop-down before the window is destroyed.
    SendMessageW(list, CB_SHOWDROPDOWN, FALSE, 0);

    DestroyWindow(window);
    std::printf("%d failed\n", failures);
    return failures == 0 ? 0 : 1;
}
