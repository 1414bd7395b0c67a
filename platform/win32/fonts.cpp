#include "platform/win32/fonts.h"

#include <algorithm>
#include <array>
#include <map>
#include <string>
#include <vector>

#include "platform/win32/backend.h"
#include "platform/win32/fonts/font_resource.h"
#include "platform/win32/subclass.h"

namespace c3ws::ui::win32::fonts {
namespace {

constexpr wchar_t ownFace[] = L"C3WS Program Texts";

// Installed fonts with Chinese, most like SimSun first: Windows' own, then
// those the Linux distributions ship (Wine sees the host's fonts).
constexpr std::array preferredFaces{
    L"NSimSun",           L"Microsoft YaHei",    L"Noto Serif CJK SC", L"AR PL UMing CN",
    L"Noto Sans CJK SC",  L"Source Han Sans SC", L"WenQuanYi Micro Hei", L"WenQuanYi Zen Hei",
    L"Droid Sans Fallback",
};

// What the program shows when its own font cannot be read: the characters of
// its commonest texts.
constexpr wchar_t fallbackSample[] = L"请选择相应游戏分辨率大小读入写出凯撒大帝信息文件位置错误稍等一下×";

struct State {
    bool started = false;
    bool simSun = false;
    std::wstring face;        // stands in for SimSun; empty with SimSun
    std::wstring sample;      // the characters of the program's texts
    std::map<std::wstring, HFONT> covering;  // nullptr: the font covers
    std::map<int, HFONT> songTi;      // by character height
    std::map<int, HFONT> defaultGui;  // by DPI
};

State state;

int CALLBACK noteFound(const LOGFONTW*, const TEXTMETRICW*, DWORD, LPARAM found) {
    *reinterpret_cast<bool*>(found) = true;
    return 0;
}

bool familyInstalled(const wchar_t* face) {
    LOGFONTW wanted{};
    wanted.lfCharSet = DEFAULT_CHARSET;
    lstrcpynW(wanted.lfFaceName, face, LF_FACESIZE);
    bool found = false;
    HDC dc = GetDC(nullptr);
    EnumFontFamiliesExW(dc, &wanted, noteFound, reinterpret_cast<LPARAM>(&found), 0);
    ReleaseDC(nullptr, dc);
    return found;
}

HFONT makeFont(const wchar_t* face, int characterHeight, BYTE charSet) {
    return CreateFontW(-characterHeight, 0, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE, charSet,
                       OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY,
                       DEFAULT_PITCH | FF_DONTCARE, face);
}

// How many characters of the sample the font itself has glyphs for; the
// fonts Windows links in for missing characters do not count.
std::size_t coverage(HFONT font, const std::wstring& sample) {
    if (font == nullptr || sample.empty()) return 0;
    std::vector<WORD> glyphs(sample.size());
    HDC dc = GetDC(nullptr);
    HGDIOBJ old = SelectObject(dc, font);
    const DWORD done = GetGlyphIndicesW(dc, sample.c_str(), static_cast<int>(sample.size()), glyphs.data(),
                                        GGI_MARK_NONEXISTING_GLYPHS);
    SelectObject(dc, old);
    ReleaseDC(nullptr, dc);
    if (done == GDI_ERROR) return 0;
    std::size_t covered = 0;
    for (WORD glyph : glyphs) covered += glyph != 0xFFFF ? 1 : 0;
    return covered;
}

bool covers(const wchar_t* face, const std::wstring& sample) {
    HFONT font = makeFont(face, 16, DEFAULT_CHARSET);
    const bool all = coverage(font, sample) == sample.size();
    DeleteObject(font);
    return all;
}

// Registers the program's own font for this process and reads which
// characters it has: those are the program's texts. false when it cannot be
// had.
bool loadOwnFont() {
    HMODULE module = GetModuleHandleW(nullptr);
    HRSRC found = FindResourceW(module, MAKEINTRESOURCEW(C3WS_PROGRAM_TEXTS_FONT), MAKEINTRESOURCEW(10));
    if (found == nullptr) return false;
    HGLOBAL loaded = LoadResource(module, found);
    void* bytes = loaded != nullptr ? LockResource(loaded) : nullptr;
    const DWORD size = SizeofResource(module, found);
    if (bytes == nullptr || size == 0) return false;
    DWORD count = 0;
    if (AddFontMemResourceEx(bytes, size, nullptr, &count) == nullptr || count == 0) return false;

    HFONT font = makeFont(ownFace, 16, DEFAULT_CHARSET);
    HDC dc = GetDC(nullptr);
    HGDIOBJ old = SelectObject(dc, font);
    std::vector<char> buffer(GetFontUnicodeRanges(dc, nullptr));
    auto* ranges = reinterpret_cast<GLYPHSET*>(buffer.data());
    const bool read = !buffer.empty() && GetFontUnicodeRanges(dc, ranges) != 0;
    wchar_t faceRead[LF_FACESIZE] = {};
    GetTextFaceW(dc, LF_FACESIZE, faceRead);
    SelectObject(dc, old);
    ReleaseDC(nullptr, dc);
    DeleteObject(font);
    // The font mapper hands out some other face when the registration did
    // not take.
    if (!read || lstrcmpiW(faceRead, ownFace) != 0) return false;
    std::wstring sample;
    for (DWORD i = 0; i < ranges->cRanges; ++i) {
        for (USHORT k = 0; k < ranges->ranges[i].cGlyphs; ++k) {
            const wchar_t c = static_cast<wchar_t>(ranges->ranges[i].wcLow + k);
            if (c > 0x7E) sample.push_back(c);  // every font has ASCII
        }
    }
    state.sample = sample;
    return !sample.empty();
}

HFONT captionFont() {
    static HFONT font = [] {
        NONCLIENTMETRICSW metrics{};
        metrics.cbSize = sizeof metrics;
        if (!SystemParametersInfoW(SPI_GETNONCLIENTMETRICS, sizeof metrics, &metrics, 0)) return HFONT{};
        return CreateFontIndirectW(&metrics.lfCaptionFont);
    }();
    return font;
}

// Wine draws the title bar itself when no window manager does, with the
// system's caption font: the title's text (and icon) are drawn again in the
// stand-in font, over the caption's own background, up to the buttons.
void redrawCaption(HWND window, bool active) {
    const LONG style = GetWindowLongW(window, GWL_STYLE);
    if ((style & WS_CAPTION) != WS_CAPTION || (style & WS_CHILD) != 0) return;
    // DrawCaption with a font of one's own: exported by user32 on every
    // Windows and by Wine, but in no header.
    using DrawCaptionTemp = BOOL(WINAPI*)(HWND, HDC, const RECT*, HFONT, HICON, LPCWSTR, UINT);
    static const auto drawCaption = reinterpret_cast<DrawCaptionTemp>(
        reinterpret_cast<void*>(GetProcAddress(GetModuleHandleW(L"user32.dll"), "DrawCaptionTempW")));
    HFONT font = covering(captionFont());
    if (drawCaption == nullptr || font == nullptr || font == captionFont()) return;
    TITLEBARINFO title{};
    title.cbSize = sizeof title;
    if (!GetTitleBarInfo(window, &title)) return;
    RECT outer;
    GetWindowRect(window, &outer);
    RECT caption = title.rcTitleBar;
    OffsetRect(&caption, -outer.left, -outer.top);
    // From the frame on: the title bar's rectangle leaves room for an icon that
    // a dialog's caption does not show.
    POINT client{0, 0};
    ClientToScreen(window, &client);
    caption.left = client.x - outer.left;
    int buttons = 0;
    for (int i = 2; i <= 5; ++i) {
        if ((title.rgstate[i] & (STATE_SYSTEM_INVISIBLE | STATE_SYSTEM_OFFSCREEN)) == 0) ++buttons;
    }
    caption.right -= buttons * GetSystemMetrics(SM_CXSIZE) + 2;
    if (caption.right <= caption.left) return;
    const LONG extended = GetWindowLongW(window, GWL_EXSTYLE);
    const bool icon = (style & WS_SYSMENU) != 0 && (extended & WS_EX_DLGMODALFRAME) == 0;
    const std::wstring text = windowText(window);
    HDC dc = GetWindowDC(window);
    if (dc == nullptr) return;
    BOOL gradient = FALSE;
    SystemParametersInfoW(SPI_GETGRADIENTCAPTIONS, 0, &gradient, 0);
    drawCaption(window, dc, &caption, font, nullptr, text.c_str(),
                DC_TEXT | (icon ? DC_ICON : 0) | (active ? DC_ACTIVE : 0) | (gradient ? DC_GRADIENT : 0));
    ReleaseDC(window, dc);
}

// A message box sizes itself by its text measured in the system's message
// font, before the stand-in arrives: the text and the box grow to what the
// stand-in needs, the buttons move down with it, the box stays centred.
void fitMessageBox(HWND box) {
    constexpr int messageTextId = 0xFFFF;
    HWND text = GetDlgItem(box, messageTextId);
    if (text == nullptr) return;
    const std::wstring shown = windowText(text);
    RECT now;
    GetWindowRect(text, &now);
    MapWindowPoints(nullptr, box, reinterpret_cast<POINT*>(&now), 2);
    HDC dc = GetDC(text);
    HGDIOBJ old = SelectObject(dc, reinterpret_cast<HFONT>(SendMessageW(text, WM_GETFONT, 0, 0)));
    constexpr UINT format = DT_LEFT | DT_EXPANDTABS | DT_WORDBREAK | DT_CALCRECT;
    RECT need{0, 0, 0, 0};
    DrawTextW(dc, shown.c_str(), -1, &need, format);
    const int widest = GetSystemMetrics(SM_CXSCREEN) * 3 / 5;
    if (need.right > widest) {
        need = RECT{0, 0, widest, 0};
        DrawTextW(dc, shown.c_str(), -1, &need, format);
    }
    SelectObject(dc, old);
    ReleaseDC(text, dc);
    const int wider = std::max(0L, need.right - (now.right - now.left));
    const int taller = std::max(0L, need.bottom - (now.bottom - now.top));
    if (wider == 0 && taller == 0) return;

    for (HWND child = GetWindow(box, GW_CHILD); child != nullptr; child = GetWindow(child, GW_HWNDNEXT)) {
        if (child == text) continue;
        RECT rect;
        GetWindowRect(child, &rect);
        MapWindowPoints(nullptr, box, reinterpret_cast<POINT*>(&rect), 2);
        if (rect.top >= now.bottom - 1) {
            SetWindowPos(child, nullptr, rect.left + wider / 2, rect.top + taller, 0, 0,
                         SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
        }
    }
    SetWindowPos(text, nullptr, 0, 0, now.right - now.left + wider, now.bottom - now.top + taller,
                 SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    RECT outer;
    GetWindowRect(box, &outer);
    SetWindowPos(box, nullptr, outer.left - wider / 2, outer.top - taller / 2, outer.right - outer.left + wider,
                 outer.bottom - outer.top + taller, SWP_NOZORDER | SWP_NOACTIVATE);
}

LRESULT fontSubclass(HWND window, UINT message, WPARAM wParam, LPARAM lParam, void*,
                     const subclass::Next& next) {
    switch (message) {
        case WM_SETFONT:
            if (wParam != 0) wParam = reinterpret_cast<WPARAM>(covering(reinterpret_cast<HFONT>(wParam)));
            break;
        case WM_NCPAINT:
        case WM_NCACTIVATE:
        case WM_SETTEXT: {
            const LRESULT result = next(message, wParam, lParam);
            const bool active = message == WM_NCACTIVATE ? wParam != FALSE : GetActiveWindow() == window;
            if (IsWindowVisible(window)) redrawCaption(window, active);
            return result;
        }
        case WM_INITDIALOG: {
            const LRESULT result = next(message, wParam, lParam);
            fitMessageBox(window);
            return result;
        }
        default: break;
    }
    return next(message, wParam, lParam);
}

// Every window the thread makes learns its font through WM_SETFONT (message
// boxes and dialogs send it to each control): the subclass swaps the font on
// its way in.
LRESULT CALLBACK creationHook(int code, WPARAM wParam, LPARAM lParam) {
    if (code == HCBT_CREATEWND) subclass::attach(reinterpret_cast<HWND>(wParam), fontSubclass, nullptr);
    return CallNextHookEx(nullptr, code, wParam, lParam);
}

}  // namespace

void startFontFallback() {
    if (state.started) return;
    state.started = true;
    state.simSun = familyInstalled(L"SimSun") || familyInstalled(L"宋体");
    if (state.simSun) return;

    const bool own = loadOwnFont();
    if (state.sample.empty()) state.sample = fallbackSample;
    for (const wchar_t* face : preferredFaces) {
        if (familyInstalled(face) && covers(face, state.sample)) {
            state.face = face;
            break;
        }
    }
    if (state.face.empty() && own) state.face = ownFace;
    // Without either, the font mapper's pick for the Chinese character set is
    // the best there is.
    SetWindowsHookExW(WH_CBT, creationHook, nullptr, GetCurrentThreadId());  // for the life of the thread
}

std::wstring standInFace() { return state.face; }

HFONT songTi(int characterHeight) {
    HFONT& font = state.songTi[characterHeight];
    if (font != nullptr) return font;
    // Without a stand-in the Chinese character set makes the font mapper pick
    // some CJK font where SimSun is missing.
    if (state.simSun || state.face.empty()) {
        font = makeFont(L"SimSun", characterHeight, GB2312_CHARSET);
    } else {
        font = makeFont(state.face.c_str(), characterHeight, DEFAULT_CHARSET);
    }
    return font;
}

HFONT defaultGui(int dpi) {
    HFONT& font = state.defaultGui[dpi];
    if (font == nullptr) {
        // The stock font is made for the system-wide DPI; a window on a
        // monitor of another DPI gets it scaled.
        auto* stock = static_cast<HFONT>(GetStockObject(DEFAULT_GUI_FONT));
        const int system = systemDpi();
        LOGFONTW description{};
        if (dpi == system || GetObjectW(stock, sizeof description, &description) != sizeof description) {
            font = stock;
        } else {
            description.lfHeight = MulDiv(description.lfHeight, dpi, system);
            font = CreateFontIndirectW(&description);
            if (font == nullptr) font = stock;
        }
    }
    return covering(font);
}

HFONT covering(HFONT font) {
    if (state.simSun || state.face.empty() || font == nullptr) return font;
    // Keyed by what the font is, not by its handle: dialogs delete their fonts
    // and the handles come back for others.
    LOGFONTW description{};
    if (GetObjectW(font, sizeof description, &description) != sizeof description) return font;
    std::wstring key(reinterpret_cast<const wchar_t*>(&description), sizeof description / sizeof(wchar_t));
    const auto known = state.covering.find(key);
    if (known != state.covering.end()) return known->second != nullptr ? known->second : font;
    HFONT stand = nullptr;
    if (coverage(font, state.sample) < state.sample.size()) {
        lstrcpynW(description.lfFaceName, state.face.c_str(), LF_FACESIZE);
        description.lfCharSet = DEFAULT_CHARSET;
        stand = CreateFontIndirectW(&description);
    }
    state.covering.emplace(std::move(key), stand);
    return stand != nullptr ? stand : font;
}

}  // namespace c3ws::ui::win32::fonts
