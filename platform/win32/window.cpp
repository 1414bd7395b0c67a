// The one window: its controls built from the layout the window logic passes
// and scaled to the window's DPI, the owner-drawn resolution list, the
// handlers bound to the user's actions, and its placement on the screen.
#include <windows.h>
#include <commctrl.h>

#include <algorithm>
#include <string>

#include "platform/services.h"
#include "platform/win32/backend.h"
#include "platform/win32/dpi.h"
#include "platform/win32/fonts.h"
#include "platform/win32/system/wide_text.h"

namespace c3ws::ui {
namespace {

using c3ws::win32::widen;
using win32::controlCount;

constexpr wchar_t windowClassName[] = L"C3WidescreenMainWindow";
constexpr int firstControlId = 100;

// Posted to ourselves so that the list's handler runs after the combo box has
// finished its own processing of the pick (its drop-down closed, the selection
// drawn), never nested inside it.
constexpr UINT resolutionPickedMessage = WM_APP + 1;

win32::Backend& state = win32::backend();

int indexOf(Control control) { return static_cast<int>(control); }

void onCommand(WPARAM wParam, LPARAM lParam) {
    const int id = LOWORD(wParam) - firstControlId;
    const int code = HIWORD(wParam);
    if (id < 0 || id >= controlCount || reinterpret_cast<HWND>(lParam) != state.controls[id]) {
        return;
    }
    const auto control = static_cast<Control>(id);
    if (control == Control::分辨率选择 && code == CBN_SELCHANGE) {
        PostMessageW(state.window, resolutionPickedMessage, 0, 0);
    } else if (code == BN_CLICKED && IsWindowEnabled(state.controls[id])) {
        if (control == Control::读入按钮 && state.handlers.readClicked != nullptr) {
            state.handlers.readClicked();
        } else if (control == Control::写出按钮 && state.handlers.writeClicked != nullptr) {
            state.handlers.writeClicked();
        }
    }
}

// The heights a plain drop-down list with this font has: measured on one, as
// they differ between Windows versions and Wine.
void measureListEntries(HFONT font, int extraHeight, HINSTANCE instance) {
    HWND plain = CreateWindowExW(0, WC_COMBOBOXW, L"", WS_CHILD | CBS_DROPDOWNLIST, 0, 0, 100, 100,
                                 state.window, nullptr, instance, nullptr);
    SendMessageW(plain, WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);
    const auto field = static_cast<int>(SendMessageW(plain, CB_GETITEMHEIGHT, static_cast<WPARAM>(-1), 0));
    const auto entry = static_cast<int>(SendMessageW(plain, CB_GETITEMHEIGHT, 0, 0));
    DestroyWindow(plain);
    TEXTMETRICW metrics{};
    HDC dc = GetDC(nullptr);
    HGDIOBJ old = SelectObject(dc, font);
    GetTextMetricsW(dc, &metrics);
    SelectObject(dc, old);
    ReleaseDC(nullptr, dc);
    // A list box's entries are as tall as the font's cell; the field has room
    // for its frame.
    state.listMeasures.entry = (entry > 0 ? entry : metrics.tmHeight) + extraHeight;
    state.listMeasures.field = field > 0 ? field : metrics.tmHeight + 4;
}

// An entry of the owner-drawn list, or its selection field, as a plain list
// draws it.
void drawListEntry(const DRAWITEMSTRUCT& item) {
    HDC dc = item.hDC;
    RECT rect = item.rcItem;
    const bool selected = (item.itemState & ODS_SELECTED) != 0;
    const bool disabled = (item.itemState & ODS_DISABLED) != 0;
    SetDCBrushColor(dc, GetSysColor(selected && !disabled ? COLOR_HIGHLIGHT : COLOR_WINDOW));
    FillRect(dc, &rect, static_cast<HBRUSH>(GetStockObject(DC_BRUSH)));
    if (item.itemID != static_cast<UINT>(-1)) {
        const auto length = static_cast<int>(SendMessageW(item.hwndItem, CB_GETLBTEXTLEN, item.itemID, 0));
        if (length > 0) {
            std::wstring text(static_cast<std::size_t>(length) + 1, L'\0');
            SendMessageW(item.hwndItem, CB_GETLBTEXT, item.itemID, reinterpret_cast<LPARAM>(text.data()));
            text.resize(wcsnlen(text.c_str(), text.size()));
            SetBkMode(dc, TRANSPARENT);
            SetTextColor(dc, GetSysColor(disabled   ? COLOR_GRAYTEXT
                                         : selected ? COLOR_HIGHLIGHTTEXT
                                                    : COLOR_WINDOWTEXT));
            RECT textRect = rect;
            textRect.left += 2;
            DrawTextW(dc, text.c_str(), static_cast<int>(text.size()), &textRect,
                      DT_SINGLELINE | DT_VCENTER | DT_LEFT | DT_NOPREFIX | DT_END_ELLIPSIS);
        }
    }
    if ((item.itemState & ODS_FOCUS) != 0 && (item.itemState & ODS_NOFOCUSRECT) == 0) {
        DrawFocusRect(dc, &rect);
    }
}

void relayout(int dpi, const RECT& suggested);

LRESULT CALLBACK windowProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
        case WM_COMMAND:
            onCommand(wParam, lParam);
            return 0;
        case WM_MEASUREITEM: {
            auto& item = *reinterpret_cast<MEASUREITEMSTRUCT*>(lParam);
            if (item.CtlType != ODT_COMBOBOX) break;
            item.itemHeight = static_cast<UINT>(item.itemID == static_cast<UINT>(-1)
                                                    ? state.listMeasures.field
                                                    : state.listMeasures.entry);
            return TRUE;
        }
        case WM_DRAWITEM: {
            const auto& item = *reinterpret_cast<const DRAWITEMSTRUCT*>(lParam);
            if (item.CtlType != ODT_COMBOBOX) break;
            drawListEntry(item);
            return TRUE;
        }
        case WM_DPICHANGED:
            relayout(HIWORD(wParam), *reinterpret_cast<const RECT*>(lParam));
            return 0;
        case resolutionPickedMessage:
            if (!state.closed && state.handlers.resolutionPicked != nullptr) {
                state.handlers.resolutionPicked();
            }
            return 0;
        case WM_DESTROY:
            state.closed = true;
            state.window = nullptr;
            state.controls = {};
            PostQuitMessage(0);
            return 0;
        default: break;
    }
    return DefWindowProcW(window, message, wParam, lParam);
}

int scaled(int designPixels) { return win32::scaled(designPixels, state.dpi); }

HFONT fontFor(FontChoice choice) {
    return choice == FontChoice::defaultGui ? win32::fonts::defaultGui(state.dpi)
                                            : win32::fonts::songTi(scaled(14));
}

struct ControlClass {
    const wchar_t* className;
    DWORD style;
    DWORD extendedStyle;
};

ControlClass classFor(ControlKind kind) {
    switch (kind) {
        case ControlKind::dropDownList:
            // Owner-drawn with its strings kept: the only kind of combo box whose
            // entry height Wine lets the program set.
            return {WC_COMBOBOXW,
                    CBS_DROPDOWNLIST | CBS_OWNERDRAWFIXED | CBS_HASSTRINGS | WS_VSCROLL | WS_TABSTOP, 0};
        case ControlKind::pushButton:
            return {WC_BUTTONW, BS_PUSHBUTTON | BS_CENTER | BS_VCENTER | WS_TABSTOP, 0};
        case ControlKind::editBox:
            return {WC_EDITW, ES_AUTOHSCROLL | ES_LEFT | WS_TABSTOP, WS_EX_CLIENTEDGE};
        case ControlKind::label: return {WC_STATICW, SS_LEFT | SS_CENTERIMAGE, 0};
        case ControlKind::progressBar: return {PROGRESS_CLASSW, 0, WS_EX_STATICEDGE};
    }
    return {WC_STATICW, 0, 0};
}

// The measures a plain list with this font would have, pinned once the font is
// set (WM_MEASUREITEM came before it). With Common Controls 6 the list opens
// with up to CB_GETMINVISIBLE entries whatever its creation height: that
// height is the layout's, so the entries that fit in it are shown.
void fitListEntries(HWND list, const ControlLayout& layout) {
    SendMessageW(list, CB_SETITEMHEIGHT, static_cast<WPARAM>(-1), state.listMeasures.field);
    SendMessageW(list, CB_SETITEMHEIGHT, 0, state.listMeasures.entry);
    RECT closed;
    GetWindowRect(list, &closed);
    const int room = scaled(layout.height) - (closed.bottom - closed.top) - 2;
    SendMessageW(list, CB_SETMINVISIBLE, std::max(1, room / state.listMeasures.entry), 0);
}

HWND createControl(const ControlLayout& layout, const WindowLayout& window, HINSTANCE instance) {
    const ControlClass kind = classFor(layout.kind);
    DWORD style = WS_CHILD | kind.style;
    if (layout.visible) style |= WS_VISIBLE;
    if (!layout.enabled) style |= WS_DISABLED;
    const bool holdsNoText =
        layout.kind == ControlKind::dropDownList || layout.kind == ControlKind::editBox;
    const std::wstring text = holdsNoText ? std::wstring() : widen(layout.text);
    const int id = firstControlId + indexOf(layout.control);
    HWND control = CreateWindowExW(kind.extendedStyle, kind.className, text.c_str(), style,
                                   scaled(layout.left), scaled(layout.top), scaled(layout.width),
                                   scaled(layout.height),
                                   state.window, reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)),
                                   instance, nullptr);
    if (control == nullptr) return nullptr;
    SendMessageW(control, WM_SETFONT, reinterpret_cast<WPARAM>(fontFor(layout.font)), FALSE);
    switch (layout.kind) {
        case ControlKind::dropDownList: fitListEntries(control, layout); break;
        case ControlKind::editBox:
            SendMessageW(control, EM_SETLIMITTEXT, 0, 0);  // 0: as long as memory allows
            break;
        case ControlKind::progressBar:
            SendMessageW(control, PBM_SETRANGE32, 0, window.progressMaximum);
            SendMessageW(control, PBM_SETPOS, 0, 0);
            break;
        case ControlKind::pushButton:
        case ControlKind::label: break;
    }
    return control;
}

// Moved to a monitor of another DPI: every place, size and font again at the
// new DPI, in the rectangle the system suggests.
void relayout(int dpi, const RECT& suggested) {
    if (dpi <= 0 || dpi == state.dpi) return;
    state.dpi = dpi;
    HINSTANCE instance = GetModuleHandleW(nullptr);
    for (const ControlLayout& layout : state.layout.controls) {
        HWND control = win32::controlWindow(layout.control);
        if (control == nullptr) continue;
        if (layout.kind == ControlKind::dropDownList) {
            measureListEntries(fontFor(layout.font), scaled(state.layout.listEntryExtraHeight), instance);
        }
        SendMessageW(control, WM_SETFONT, reinterpret_cast<WPARAM>(fontFor(layout.font)), FALSE);
        SetWindowPos(control, nullptr, scaled(layout.left), scaled(layout.top), scaled(layout.width),
                     scaled(layout.height), SWP_NOZORDER | SWP_NOACTIVATE);
        if (layout.kind == ControlKind::dropDownList) fitListEntries(control, layout);
    }
    SetWindowPos(state.window, nullptr, suggested.left, suggested.top, suggested.right - suggested.left,
                 suggested.bottom - suggested.top, SWP_NOZORDER | SWP_NOACTIVATE);
    InvalidateRect(state.window, nullptr, TRUE);
}


}  // namespace

void createMainWindow(const WindowLayout& layout, const WindowHandlers& handlers) {
    HINSTANCE instance = GetModuleHandleW(nullptr);
    WNDCLASSEXW windowClass{};
    windowClass.cbSize = sizeof windowClass;
    windowClass.lpfnWndProc = windowProcedure;
    windowClass.hInstance = instance;
    windowClass.hIcon = LoadIconW(instance, MAKEINTRESOURCEW(1));
    if (windowClass.hIcon == nullptr) windowClass.hIcon = LoadIconW(nullptr, IDI_APPLICATION);
    windowClass.hCursor = LoadCursorW(nullptr, IDC_ARROW);
    windowClass.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
    windowClass.lpszClassName = windowClassName;
    RegisterClassExW(&windowClass);

    state.handlers = handlers;
    state.layout = layout;
    state.dpi = win32::primaryDpi();
    state.closed = false;
    const std::wstring title = widen(layout.title);
    // A fixed frame: no sizing border, no minimize or maximize box.
    state.window = CreateWindowExW(WS_EX_CONTROLPARENT, windowClassName, title.c_str(),
                                   WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU, CW_USEDEFAULT,
                                   CW_USEDEFAULT, scaled(layout.outerWidth), scaled(layout.outerHeight),
                                   nullptr, nullptr, instance, nullptr);
    // Made on another monitor than the primary one, it is there already.
    state.dpi = win32::dpiOf(state.window);
    for (const ControlLayout& control : layout.controls) {
        const int index = indexOf(control.control);
        if (index >= 0 && index < win32::controlCount) {
            if (control.kind == ControlKind::dropDownList) {
                measureListEntries(fontFor(control.font), scaled(layout.listEntryExtraHeight), instance);
            }
            state.controls[index] = createControl(control, layout, instance);
            state.kinds[index] = control.kind;
            if (control.kind == ControlKind::editBox) state.editTexts.set(control.control, std::string(control.text));
        }
    }
}

void showMainWindow() {
    if (state.window == nullptr) return;
    const int width = scaled(state.layout.outerWidth);
    const int height = scaled(state.layout.outerHeight);
    const int left = (GetSystemMetrics(SM_CXSCREEN) - width) / 2;
    const int top = (GetSystemMetrics(SM_CYSCREEN) - height) / 2;
    SetWindowPos(state.window, nullptr, left, top, width, height, SWP_NOZORDER | SWP_NOACTIVATE);
    ShowWindow(state.window, SW_SHOW);
    SetForegroundWindow(state.window);
    UpdateWindow(state.window);
}

}  // namespace c3ws::ui
