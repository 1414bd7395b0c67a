/*
 * Paints an XP-like skin for standard Win32 controls with plain GDI, drawing into a device context
 * that the caller supplies or, for borders, into the window DC. The exported entry points
 * paintClient and paintComboChrome record the control's DPI in drawingDpi and then dispatch to
 * per-kind painters, so those entry points must run before any helper that calls px. Each painter
 * reads the control's live state through window styles and messages, fills with the parent's
 * background where the control is transparent, and then layers gradients, outlines, glyphs, text
 * and a focus rectangle in that order. paintFrame draws only the non-client border, and
 * upDownPartAt hit-tests the same halves that paintUpDown draws.
 */
#include "platform/win32/skin_draw.h"

#include "platform/skin_schemes.h"
#include "platform/win32/backend.h"
#include "platform/win32/dpi.h"

#include <commctrl.h>

#include <algorithm>
#include <string>

namespace c3ws::ui::win32::skin {
namespace {

COLORREF colour(ui::skin::Rgb rgb) { return RGB(rgb.red, rgb.green, rgb.blue); }


// The DPI of the control being drawn: the skin's measures are pixels at 96
// DPI. Set by each entry point below; drawing happens on the GUI thread only.
int drawingDpi = designDpi;

// Converts a 96-DPI design measure with scaled at the DPI stored by the last entry point, so it is
// only meaningful after paintClient or paintComboChrome has set drawingDpi.
int px(int designPixels) { return scaled(designPixels, drawingDpi); }

// Blends each of the three colour channels linearly from a toward b, giving a at numerator 0 and b
// at numerator equal to denominator. For example, a red of 200 toward 100 at 1/4 gives 200 +
// (-100)*1/4 = 175. A denominator below 1 is clamped to 1, so a one-row gradient (denominator 0)
// does not divide by zero.
COLORREF mix(COLORREF a, COLORREF b, int numerator, int denominator) {
    auto channel = [&](int shift) {
        const int x = (a >> shift) & 0xFF;
        const int y = (b >> shift) & 0xFF;
        return static_cast<COLORREF>(x + (y - x) * numerator / std::max(denominator, 1)) << shift;
    };
    return channel(0) | channel(8) | channel(16);
}

// Uses the stock DC brush with its colour set per call, so no brush is created or has to be
// deleted.
void fill(HDC dc, const RECT& rect, COLORREF color) {
    SetDCBrushColor(dc, color);
    FillRect(dc, &rect, static_cast<HBRUSH>(GetStockObject(DC_BRUSH)));
}

// Paints one-pixel rows, each blended by its index over height-1, so the first row is exactly top
// and the last exactly bottom. A height of 5 uses steps 0/4 to 4/4. A rectangle with zero or
// negative height draws nothing.
void gradient(HDC dc, const RECT& rect, COLORREF top, COLORREF bottom) {
    const int height = rect.bottom - rect.top;
    for (int y = 0; y < height; ++y) {
        const RECT line{rect.left, rect.top + y, rect.right, rect.top + y + 1};
        fill(dc, line, mix(top, bottom, y, height - 1));
    }
}

// The same blend as gradient, run over one-pixel columns from left to right.
void horizontalGradient(HDC dc, const RECT& rect, COLORREF left, COLORREF right) {
    const int width = rect.right - rect.left;
    for (int x = 0; x < width; ++x) {
        const RECT line{rect.left + x, rect.top, rect.left + x + 1, rect.bottom};
        fill(dc, line, mix(left, right, x, width - 1));
    }
}

void frame(HDC dc, const RECT& rect, COLORREF color) {
    SetDCBrushColor(dc, color);
    FrameRect(dc, &rect, static_cast<HBRUSH>(GetStockObject(DC_BRUSH)));
}

// A one-pixel outline with the corners cut, as XP draws its buttons.
void roundedOutline(HDC dc, const RECT& rect, COLORREF color) {
    // The pen is created per call and deleted only after the previous pen is selected back,
    // because GDI must not delete an object that is still selected. NULL_BRUSH keeps RoundRect
    // from filling the inside.
    HPEN pen = CreatePen(PS_SOLID, 1, color);
    HGDIOBJ oldPen = SelectObject(dc, pen);
    HGDIOBJ oldBrush = SelectObject(dc, GetStockObject(NULL_BRUSH));
    RoundRect(dc, rect.left, rect.top, rect.right, rect.bottom, px(5), px(5));
    SelectObject(dc, oldBrush);
    SelectObject(dc, oldPen);
    DeleteObject(pen);
}

// Shrinks a copy of the rectangle on all four sides. The caller's rectangle is untouched because
// it is taken by value.
RECT deflated(RECT rect, int by) {
    InflateRect(&rect, -by, -by);
    return rect;
}

// The background a transparent part of a control shows: what its parent hands
// out for its static children, else the dialog face.
void fillParentBackground(HWND window, HDC dc, const RECT& rect, UINT colorMessage) {
    // The parent's WM_CTLCOLOR* reply is used as a brush. A window without a parent, or a reply of
    // null, falls back to the system button-face brush.
    HWND parent = GetParent(window);
    HBRUSH brush = parent != nullptr
                       ? reinterpret_cast<HBRUSH>(SendMessageW(parent, colorMessage,
                                                               reinterpret_cast<WPARAM>(dc),
                                                               reinterpret_cast<LPARAM>(window)))
                       : nullptr;
    FillRect(dc, &rect, brush != nullptr ? brush : GetSysColorBrush(COLOR_BTNFACE));
}

struct UiState {
    bool hideFocus, hideAccelerators;
};

// The two flags come from WM_QUERYUISTATE and decide whether focus rectangles and mnemonic
// underlines are hidden, which keeps keyboard cues in step with the rest of the dialog.
UiState uiStateOf(HWND window) {
    const auto flags = static_cast<UINT>(SendMessageW(window, WM_QUERYUISTATE, 0, 0));
    return {(flags & UISF_HIDEFOCUS) != 0, (flags & UISF_HIDEACCEL) != 0};
}

// A control whose WM_GETFONT reply is null is drawn with the stock GUI font instead.
HFONT fontOf(HWND window) {
    auto font = reinterpret_cast<HFONT>(SendMessageW(window, WM_GETFONT, 0, 0));
    return font != nullptr ? font : static_cast<HFONT>(GetStockObject(DEFAULT_GUI_FONT));
}

// The text of a button in its rectangle, vertically centred even when wrapped.
void drawButtonText(HWND window, HDC dc, RECT rect, UINT align, COLORREF color) {
    // An empty caption returns before any font or colour is changed on the DC.
    const std::wstring text = windowText(window);
    if (text.empty()) return;
    const LONG style = GetWindowLongW(window, GWL_STYLE);
    UINT format = align | (uiStateOf(window).hideAccelerators ? DT_HIDEPREFIX : 0);
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, color);
    HGDIOBJ oldFont = SelectObject(dc, fontOf(window));
    // Multiline text is measured first with DT_CALCRECT and then shifted down by half the spare
    // height, because DT_VCENTER only works for single lines. For example, a 40-pixel rectangle
    // holding 26 pixels of text moves down 7. Text taller than the rectangle is not moved up.
    if ((style & BS_MULTILINE) != 0) {
        RECT measured = rect;
        DrawTextW(dc, text.c_str(), static_cast<int>(text.size()), &measured,
                  format | DT_WORDBREAK | DT_CALCRECT);
        const int height = measured.bottom - measured.top;
        rect.top += std::max(0L, (rect.bottom - rect.top - height) / 2);
        DrawTextW(dc, text.c_str(), static_cast<int>(text.size()), &rect, format | DT_WORDBREAK);
    } else {
        DrawTextW(dc, text.c_str(), static_cast<int>(text.size()), &rect,
                  format | DT_SINGLELINE | DT_VCENTER);
    }
    SelectObject(dc, oldFont);
}

// BS_CENTER is the two bits BS_LEFT|BS_RIGHT, so masking with it gives left, right, both, or
// neither. Neither means the style leaves the alignment to the control kind's default.
UINT horizontalAlignment(LONG style, UINT fallback) {
    switch (style & BS_CENTER) {
        case BS_LEFT: return DT_LEFT;
        case BS_RIGHT: return DT_RIGHT;
        case BS_CENTER: return DT_CENTER;
        default: return fallback;
    }
}

// Paints the parent background, then the face, the outline, the caption and the focus rectangle.
// The later layers rely on the earlier ones already being in place.
void paintPushButton(HWND window, HDC dc, const Palette& p, const Interaction& interaction) {
    RECT rect;
    GetClientRect(window, &rect);
    fillParentBackground(window, dc, rect, WM_CTLCOLORBTN);
    const LONG style = GetWindowLongW(window, GWL_STYLE);
    const auto state = static_cast<UINT>(SendMessageW(window, BM_GETSTATE, 0, 0));
    const bool enabled = IsWindowEnabled(window) != FALSE;
    // BST_CHECKED counts as pressed, so a push button that reports itself checked keeps the sunken
    // gradient.
    const bool pressed = (state & BST_PUSHED) != 0 || (state & BST_CHECKED) != 0;
    const bool focused = GetFocus() == window;
    const bool isDefault = (style & BS_TYPEMASK) == BS_DEFPUSHBUTTON;

    // A disabled button gets a flat face and returns early, so it never shows the hot, focus or
    // default rim.
    if (!enabled) {
        fill(dc, deflated(rect, 1), colour(p.disabledFace));
        roundedOutline(dc, rect, colour(p.disabledBorder));
        drawButtonText(window, dc, deflated(rect, px(3)), horizontalAlignment(style, DT_CENTER),
                       colour(p.disabledText));
        return;
    }
    const RECT inner = deflated(rect, 1);
    if (pressed) {
        gradient(dc, inner, colour(p.pressedTop), colour(p.pressedBottom));
    } else if (interaction.hot || focused || isDefault) {
        // The coloured rim inside the outline: gold under the mouse, blue-ish for
        // the button that Enter presses.
        const bool hot = interaction.hot;
        gradient(dc, inner, hot ? colour(p.hotTop) : colour(p.focusTop), hot ? colour(p.hotBottom) : colour(p.focusBottom));
        // The face is drawn over the rim gradient, inset a further px(2), so only a px(2) band of
        // the rim colour stays visible inside the outline.
        gradient(dc, deflated(rect, 1 + px(2)), colour(p.buttonTop), colour(p.buttonBottom));
    } else {
        gradient(dc, inner, colour(p.buttonTop), colour(p.buttonBottom));
    }
    roundedOutline(dc, rect, colour(p.buttonBorder));

    RECT text = deflated(rect, px(3));
    // Pressed text moves one pixel down and right to follow the sunken face.
    if (pressed) OffsetRect(&text, 1, 1);
    drawButtonText(window, dc, text, horizontalAlignment(style, DT_CENTER), GetSysColor(COLOR_BTNTEXT));
    if (focused && !uiStateOf(window).hideFocus) {
        RECT focus = deflated(rect, px(4));
        // Known black and white colours are set before DrawFocusRect, so the dotted rectangle does
        // not take on the text colour chosen above.
        SetTextColor(dc, RGB(0, 0, 0));
        SetBkColor(dc, RGB(255, 255, 255));
        DrawFocusRect(dc, &focus);
    }
}

// Draws px(3) copies of the tick, each one pixel lower, to thicken it. Each copy is a short stroke
// down-right by px(2) and then a long stroke up-right to px(7) from the start.
void drawCheckMark(HDC dc, const RECT& box, COLORREF color) {
    HPEN pen = CreatePen(PS_SOLID, 1, color);
    HGDIOBJ old = SelectObject(dc, pen);
    for (int thickness = 0; thickness < px(3); ++thickness) {
        const int x = box.left + px(3);
        const int y = box.top + px(5) + thickness;
        MoveToEx(dc, x, y, nullptr);
        LineTo(dc, x + px(2), y + px(2));
        LineTo(dc, x + px(7), y - px(3));
    }
    SelectObject(dc, old);
    DeleteObject(pen);
}

// Draws a check box or, with radio set, a radio button: a px(13) box centred vertically at the
// left edge, or at the right edge under BS_LEFTTEXT, with the caption beside it.
void paintCheckOrRadio(HWND window, HDC dc, const Palette& p, const Interaction& interaction,
                       bool radio) {
    RECT rect;
    GetClientRect(window, &rect);
    fillParentBackground(window, dc, rect, WM_CTLCOLORSTATIC);
    const LONG style = GetWindowLongW(window, GWL_STYLE);
    const auto state = static_cast<UINT>(SendMessageW(window, BM_GETSTATE, 0, 0));
    const bool enabled = IsWindowEnabled(window) != FALSE;
    const bool pressed = (state & BST_PUSHED) != 0;
    const UINT check = state & (BST_CHECKED | BST_INDETERMINATE);
    const bool boxRight = (style & BS_LEFTTEXT) != 0;

    const int size = px(13);
    const int top = rect.top + (rect.bottom - rect.top - size) / 2;
    const int left = boxRight ? rect.right - size : rect.left;
    const RECT box{left, top, left + size, top + size};
    const COLORREF border = enabled ? colour(p.checkBorder) : colour(p.disabledBorder);
    const RECT inside = deflated(box, 1);

    // For a radio button, the face gradients are clipped to a circle so that the same square fills
    // come out round. The clip is removed and deleted before the outline is drawn.
    HRGN clip = nullptr;
    if (radio) {
        clip = CreateEllipticRgn(box.left, box.top, box.right + 1, box.bottom + 1);
        SelectClipRgn(dc, clip);
    }
    if (!enabled) {
        fill(dc, inside, colour(p.disabledFace));
    } else if (pressed) {
        gradient(dc, inside, colour(p.checkTop), colour(p.pressedTop));
    } else if (interaction.hot) {
        gradient(dc, inside, colour(p.hotTop), colour(p.hotBottom));
        // As on push buttons, the hot colour shows only as a px(2) ring around the normal face.
        gradient(dc, deflated(box, 1 + px(2)), colour(p.checkTop), colour(p.checkBottom));
    } else {
        gradient(dc, inside, colour(p.checkTop), colour(p.checkBottom));
    }
    const COLORREF markColor = enabled ? colour(p.checkMark) : colour(p.disabledText);
    if (radio) {
        SelectClipRgn(dc, nullptr);
        DeleteObject(clip);
        HPEN pen = CreatePen(PS_SOLID, 1, border);
        HGDIOBJ oldPen = SelectObject(dc, pen);
        HGDIOBJ oldBrush = SelectObject(dc, GetStockObject(NULL_BRUSH));
        Ellipse(dc, box.left, box.top, box.right, box.bottom);
        // A radio button shows its dot for both checked and indeterminate states, while a check
        // box below draws a tick for one and a filled square for the other.
        if (check != 0) {
            SetDCBrushColor(dc, markColor);
            SelectObject(dc, GetStockObject(DC_BRUSH));
            SelectObject(dc, GetStockObject(NULL_PEN));
            Ellipse(dc, box.left + px(4), box.top + px(4), box.right - px(3), box.bottom - px(3));
        }
        SelectObject(dc, oldBrush);
        SelectObject(dc, oldPen);
        DeleteObject(pen);
    } else {
        frame(dc, box, border);
        if (check == BST_CHECKED) drawCheckMark(dc, box, markColor);
        if (check == BST_INDETERMINATE) fill(dc, deflated(box, px(3)), markColor);
    }

    // The caption takes the rest of the client area, leaving a px(4) gap on the side next to the
    // box.
    RECT text = rect;
    if (boxRight) {
        text.right = box.left - px(4);
    } else {
        text.left = box.right + px(4);
    }
    const COLORREF textColor = enabled ? GetSysColor(COLOR_BTNTEXT) : colour(p.disabledText);
    drawButtonText(window, dc, text, horizontalAlignment(style, DT_LEFT), textColor);
    // The focus rectangle hugs the caption's measured single-line extent around the vertical
    // middle, with one pixel of margin. It is clamped so it does not pass the caption area's right
    // edge.
    if (GetFocus() == window && !uiStateOf(window).hideFocus) {
        const std::wstring caption = windowText(window);
        if (!caption.empty()) {
            HGDIOBJ oldFont = SelectObject(dc, fontOf(window));
            SIZE extent{};
            GetTextExtentPoint32W(dc, caption.c_str(), static_cast<int>(caption.size()), &extent);
            SelectObject(dc, oldFont);
            const int middle = (text.top + text.bottom) / 2;
            RECT focus{text.left - 1, middle - extent.cy / 2 - 1,
                       std::min(text.right, text.left + extent.cx + 1), middle + extent.cy / 2 + 1};
            SetTextColor(dc, RGB(0, 0, 0));
            SetBkColor(dc, RGB(255, 255, 255));
            DrawFocusRect(dc, &focus);
        }
    }
}

// Frame and caption only: the inside belongs to the controls in the group.
void paintGroupBox(HWND window, HDC dc, const Palette& p) {
    RECT rect;
    GetClientRect(window, &rect);
    const std::wstring text = windowText(window);
    HGDIOBJ oldFont = SelectObject(dc, fontOf(window));
    SIZE extent{};
    GetTextExtentPoint32W(dc, text.empty() ? L"M" : text.c_str(),
                          text.empty() ? 1 : static_cast<int>(text.size()), &extent);
    // The outline starts half a text height below the top, so the caption sits across its top
    // edge.
    RECT box = rect;
    box.top += extent.cy / 2;
    roundedOutline(dc, box, colour(p.groupFrame));
    if (!text.empty()) {
        // The caption strip behind the text is refilled with the parent background to blank out
        // the outline there. It starts 6 pixels in, is 4 wider than the text, and is kept 6 pixels
        // short of the right edge.
        RECT caption{rect.left + 6, rect.top, rect.left + 6 + extent.cx + 4, rect.top + extent.cy};
        caption.right = std::min(caption.right, rect.right - 6);
        fillParentBackground(window, dc, caption, WM_CTLCOLORSTATIC);
        SetBkMode(dc, TRANSPARENT);
        SetTextColor(dc, IsWindowEnabled(window) ? colour(p.groupText) : colour(p.disabledText));
        RECT textRect{caption.left + 2, caption.top, caption.right, caption.bottom};
        DrawTextW(dc, text.c_str(), static_cast<int>(text.size()), &textRect,
                  DT_SINGLELINE | DT_LEFT | DT_TOP |
                      (uiStateOf(window).hideAccelerators ? DT_HIDEPREFIX : 0));
    }
    SelectObject(dc, oldFont);
}

enum class Arrow { up, down, left, right };

// The XP arrow: a small bold chevron.
void drawArrow(HDC dc, const RECT& rect, Arrow arrow, COLORREF color) {
    // Draws a chevron centred on the rectangle. Its arms reach px(4) on one side and px(5) on the
    // other, and px(2) parallel passes offset by t give it a two-pixel stroke.
    const int cx = (rect.left + rect.right) / 2;
    const int cy = (rect.top + rect.bottom) / 2;
    HPEN pen = CreatePen(PS_SOLID, 1, color);
    HGDIOBJ old = SelectObject(dc, pen);
    const int a = px(2), b = px(3), c = px(4), d = px(5);
    for (int t = 0; t < px(2); ++t) {
        switch (arrow) {
            case Arrow::down:
                MoveToEx(dc, cx - c, cy - a + t, nullptr);
                LineTo(dc, cx, cy + a + t);
                LineTo(dc, cx + d, cy - b + t);
                break;
            case Arrow::up:
                MoveToEx(dc, cx - c, cy + a - t, nullptr);
                LineTo(dc, cx, cy - a - t);
                LineTo(dc, cx + d, cy + b - t);
                break;
            case Arrow::right:
                MoveToEx(dc, cx - a + t, cy - c, nullptr);
                LineTo(dc, cx + a + t, cy);
                LineTo(dc, cx - b + t, cy + d);
                break;
            case Arrow::left:
                MoveToEx(dc, cx + a - t, cy - c, nullptr);
                LineTo(dc, cx - a - t, cy);
                LineTo(dc, cx + b - t, cy + d);
                break;
        }
    }
    SelectObject(dc, old);
    DeleteObject(pen);
}

// Left and right arrows shade across the button and up and down arrows shade along it, using the
// same drop-button colour pair in either case.
void paintArrowButton(HDC dc, const RECT& rect, Arrow arrow, const Palette& p, bool enabled,
                      bool hot, bool pressed) {
    if (!enabled) {
        fill(dc, rect, colour(p.disabledFace));
        roundedOutline(dc, rect, colour(p.disabledBorder));
        drawArrow(dc, rect, arrow, colour(p.disabledText));
        return;
    }
    // Pressed takes precedence over hot when choosing the gradient colours.
    const COLORREF top = pressed ? colour(p.dropPressedTop) : hot ? colour(p.dropHotTop) : colour(p.dropTop);
    const COLORREF bottom = pressed ? colour(p.dropPressedBottom) : hot ? colour(p.dropHotBottom) : colour(p.dropBottom);
    if (arrow == Arrow::left || arrow == Arrow::right) {
        horizontalGradient(dc, deflated(rect, 1), top, bottom);
    } else {
        gradient(dc, deflated(rect, 1), top, bottom);
    }
    roundedOutline(dc, rect, colour(p.dropBorder));
    drawArrow(dc, rect, arrow, colour(p.dropArrow));
}

// If GetComboBoxInfo fails, the client area is split so that the rightmost scroll-bar width
// becomes the button and the rest becomes the item.
COMBOBOXINFO comboInfo(HWND window) {
    COMBOBOXINFO info{};
    info.cbSize = sizeof info;
    if (!GetComboBoxInfo(window, &info)) {
        GetClientRect(window, &info.rcItem);
        info.rcButton = info.rcItem;
        info.rcButton.left = info.rcButton.right - GetSystemMetrics(SM_CXVSCROLL);
        info.rcItem.right = info.rcButton.left;
    }
    return info;
}

void paintComboButtonAndFrame(HWND window, HDC dc, const Palette& p, const Interaction& interaction) {
    RECT rect;
    GetClientRect(window, &rect);
    const bool enabled = IsWindowEnabled(window) != FALSE;
    const bool dropped = SendMessageW(window, CB_GETDROPPEDSTATE, 0, 0) != 0;
    const COMBOBOXINFO info = comboInfo(window);
    frame(dc, rect, enabled ? colour(p.frame) : colour(p.disabledBorder));
    // The button is stretched to the full height inside the one-pixel frame. A one-pixel strip in
    // the field colour is painted just left of it to separate it from the item area.
    RECT button = info.rcButton;
    button.top = rect.top + 1;
    button.bottom = rect.bottom - 1;
    button.right = rect.right - 1;
    fill(dc, RECT{button.left - 1, button.top, button.left, button.bottom},
         enabled ? GetSysColor(COLOR_WINDOW) : colour(p.disabledFace));
    // An open drop-down list gives the arrow button its pressed look.
    paintArrowButton(dc, button, Arrow::down, p, enabled, interaction.hot, dropped);
}

// Paints a drop-down list combo entirely: the field colour inside the frame, then the frame and
// button, then the selected item's text and focus.
void paintWholeCombo(HWND window, HDC dc, const Palette& p, const Interaction& interaction) {
    RECT rect;
    GetClientRect(window, &rect);
    const bool enabled = IsWindowEnabled(window) != FALSE;
    const bool focused = GetFocus() == window;
    const bool dropped = SendMessageW(window, CB_GETDROPPEDSTATE, 0, 0) != 0;
    fill(dc, deflated(rect, 1), enabled ? GetSysColor(COLOR_WINDOW) : colour(p.disabledFace));
    paintComboButtonAndFrame(window, dc, p, interaction);

    const COMBOBOXINFO info = comboInfo(window);
    RECT item = info.rcItem;
    item.left = rect.left + 3;
    item.top = rect.top + 3;
    item.bottom = rect.bottom - 3;
    item.right = info.rcButton.left - 2;
    // The selection highlight and focus rectangle appear only while the control has focus and its
    // list is closed.
    const bool highlighted = enabled && focused && !dropped;
    if (highlighted) fill(dc, item, GetSysColor(COLOR_HIGHLIGHT));

    const auto selection = static_cast<int>(SendMessageW(window, CB_GETCURSEL, 0, 0));
    // With no selection (CB_GETCURSEL returns a negative value) or an empty item, only the
    // background and highlight are painted.
    if (selection >= 0) {
        const auto length = static_cast<int>(SendMessageW(window, CB_GETLBTEXTLEN, selection, 0));
        if (length > 0) {
            // The buffer has one extra element for the terminator that CB_GETLBTEXT writes. It is
            // then trimmed at the first null so the string length matches the text.
            std::wstring text(static_cast<std::size_t>(length) + 1, L'\0');
            SendMessageW(window, CB_GETLBTEXT, selection, reinterpret_cast<LPARAM>(text.data()));
            text.resize(wcsnlen(text.c_str(), text.size()));
            HGDIOBJ oldFont = SelectObject(dc, fontOf(window));
            SetBkMode(dc, TRANSPARENT);
            SetTextColor(dc, !enabled ? colour(p.disabledText)
                             : highlighted ? GetSysColor(COLOR_HIGHLIGHTTEXT)
                                           : GetSysColor(COLOR_WINDOWTEXT));
            RECT textRect = item;
            textRect.left += 2;
            DrawTextW(dc, text.c_str(), static_cast<int>(text.size()), &textRect,
                      DT_SINGLELINE | DT_VCENTER | DT_LEFT | DT_NOPREFIX | DT_END_ELLIPSIS);
            SelectObject(dc, oldFont);
        }
    }
    if (highlighted && !uiStateOf(window).hideFocus) {
        SetTextColor(dc, RGB(0, 0, 0));
        SetBkColor(dc, RGB(255, 255, 255));
        DrawFocusRect(dc, &item);
    }
}

bool horizontalUpDown(HWND window) { return (GetWindowLongW(window, GWL_STYLE) & UDS_HORZ) != 0; }

// Splits the client area at its midpoint, vertically for a UDS_HORZ control and horizontally
// otherwise. For a height of 21, the first half is rows 0 to 10 and the second is 10 to 21.
void upDownParts(HWND window, RECT& first, RECT& second) {
    RECT rect;
    GetClientRect(window, &rect);
    first = rect;
    second = rect;
    if (horizontalUpDown(window)) {
        first.right = second.left = (rect.left + rect.right) / 2;
    } else {
        first.bottom = second.top = (rect.top + rect.bottom) / 2;
    }
}

void paintUpDown(HWND window, HDC dc, const Palette& p, const Interaction& interaction) {
    RECT rect;
    GetClientRect(window, &rect);
    fillParentBackground(window, dc, rect, WM_CTLCOLORSTATIC);
    RECT first, second;
    upDownParts(window, first, second);
    const bool enabled = IsWindowEnabled(window) != FALSE;
    const bool horizontal = horizontalUpDown(window);
    // The first half counts down for a horizontal control, up for a vertical one.
    paintArrowButton(dc, first, horizontal ? Arrow::left : Arrow::up, p, enabled,
                     interaction.hotPart == 1, interaction.pressedPart == 1);
    paintArrowButton(dc, second, horizontal ? Arrow::right : Arrow::down, p, enabled,
                     interaction.hotPart == 2, interaction.pressedPart == 2);
}

}  // namespace

// The low two style bits select the combo type. Only an owner-draw-free drop-down list is painted
// whole; other combos get just paintComboChrome.
bool paintsWholeCombo(HWND window) {
    const LONG style = GetWindowLongW(window, GWL_STYLE);
    return (style & 3) == CBS_DROPDOWNLIST && (style & (CBS_OWNERDRAWFIXED | CBS_OWNERDRAWVARIABLE)) == 0;
}

// Returns 1 for the first half, 2 for the second and 0 outside both. PtInRect excludes the right
// and bottom edges, so the shared midpoint line counts as the second half.
int upDownPartAt(HWND window, POINT point) {
    RECT first, second;
    upDownParts(window, first, second);
    if (PtInRect(&first, point)) return 1;
    if (PtInRect(&second, point)) return 2;
    return 0;
}

void paintClient(HWND window, HDC dc, Kind kind, const Palette& palette,
                 const Interaction& interaction) {
    // The DPI has to be stored before dispatch, because every painter measures through px.
    drawingDpi = dpiOf(window);
    switch (kind) {
        case Kind::pushButton: paintPushButton(window, dc, palette, interaction); break;
        case Kind::checkBox: paintCheckOrRadio(window, dc, palette, interaction, false); break;
        case Kind::radioButton: paintCheckOrRadio(window, dc, palette, interaction, true); break;
        case Kind::groupBox: paintGroupBox(window, dc, palette); break;
        case Kind::comboBox: paintWholeCombo(window, dc, palette, interaction); break;
        case Kind::upDown: paintUpDown(window, dc, palette, interaction); break;
        // Edit controls and combo lists draw their own client areas, so only their frames are
        // skinned, through paintFrame.
        case Kind::edit:
        case Kind::comboList: break;
    }
}

void paintComboChrome(HWND window, HDC dc, const Palette& palette, const Interaction& interaction) {
    drawingDpi = dpiOf(window);
    paintComboButtonAndFrame(window, dc, palette, interaction);
}

// Draws a non-client border into the window DC. The window rectangle is shifted to start at 0,0
// because window-DC coordinates are relative to the window's top-left corner. Windows with neither
// WS_BORDER nor WS_EX_CLIENTEDGE are left as they are.
void paintFrame(HWND window, Kind kind, const Palette& palette) {
    const LONG style = GetWindowLongW(window, GWL_STYLE);
    const LONG extended = GetWindowLongW(window, GWL_EXSTYLE);
    const bool clientEdge = (extended & WS_EX_CLIENTEDGE) != 0;
    if (!clientEdge && (style & WS_BORDER) == 0) return;
    RECT rect;
    GetWindowRect(window, &rect);
    OffsetRect(&rect, -rect.left, -rect.top);
    HDC dc = GetWindowDC(window);
    if (dc == nullptr) return;
    const bool enabled = IsWindowEnabled(window) != FALSE;
    frame(dc, rect, enabled ? colour(palette.frame) : colour(palette.disabledBorder));
    if (clientEdge) {
        // The rest of the sunken edge, as wide as the DPI makes it, takes the
        // colour of the field.
        const bool readOnly = kind == Kind::edit && (style & ES_READONLY) != 0;
        // A read-only edit or a disabled control fills the sunken-edge rings with the button face
        // instead of the window colour.
        const COLORREF field =
            enabled && !readOnly ? GetSysColor(COLOR_WINDOW) : GetSysColor(COLOR_BTNFACE);
        const int edge = std::max(2, GetSystemMetrics(SM_CXEDGE));
        // The outer ring already carries the frame colour, so the rings from 1 up to the edge
        // width take the field colour. An edge of 2 paints just ring 1.
        for (int ring = 1; ring < edge; ++ring) frame(dc, deflated(rect, ring), field);
    }
    // A DC obtained with GetWindowDC has to be handed back with ReleaseDC.
    ReleaseDC(window, dc);
}

}  // namespace c3ws::ui::win32::skin
