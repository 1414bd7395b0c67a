// The services on the window's controls: the list's entries and selection,
// enabling, texts (the edit box's in the backend's store) and the progress bar.
#include <windows.h>
#include <commctrl.h>

#include <algorithm>
#include <string>

#include "platform/services.h"
#include "platform/win32/backend.h"
#include "platform/win32/system/wide_text.h"

namespace c3ws::ui {
namespace {

using c3ws::win32::narrow;
using c3ws::win32::widen;

// The backend is reached once; isEditBox, setText and getText read its control kinds and its
// edit-text store.
win32::Backend& state = win32::backend();

}  // namespace

void insertItem(Control list, int index, std::string_view text) {
    HWND combo = win32::controlWindow(list);
    const std::wstring wide = widen(text);
    // The combo box refuses an index past the end; the entry goes last, as
    // Qt's list puts it.
    const auto count = static_cast<int>(SendMessageW(combo, CB_GETCOUNT, 0, 0));
    // With 3 entries, index 3 goes last at position 3. Index 7 or -2 becomes -1, which
    // CB_INSERTSTRING takes as the end of the list.
    const WPARAM at = index >= 0 && index <= count ? static_cast<WPARAM>(index) : static_cast<WPARAM>(-1);
    SendMessageW(combo, CB_INSERTSTRING, at, reinterpret_cast<LPARAM>(wide.c_str()));
}

void deleteItem(Control list, int index) {
    SendMessageW(win32::controlWindow(list), CB_DELETESTRING, static_cast<WPARAM>(index), 0);
}

int getSelection(Control list) {
    const LRESULT selection = SendMessageW(win32::controlWindow(list), CB_GETCURSEL, 0, 0);
    // CB_GETCURSEL gives CB_ERR when nothing is selected, and any negative result reads as -1.
    return selection < 0 ? -1 : static_cast<int>(selection);
}

void setSelection(Control list, int index) {
    HWND combo = win32::controlWindow(list);
    const auto count = static_cast<int>(SendMessageW(combo, CB_GETCOUNT, 0, 0));
    // With 4 entries, index 9 selects entry 3. With none, count - 1 is -1, and -1 clears the
    // selection, as any negative index does.
    if (index >= count) index = count - 1;
    if (index < 0) index = -1;
    SendMessageW(combo, CB_SETCURSEL, static_cast<WPARAM>(index), 0);
}

void setEnabled(Control control, bool enabled) {
    HWND window = win32::controlWindow(control);
    if (window != nullptr) EnableWindow(window, enabled ? TRUE : FALSE);
}

namespace {
// An index outside the kinds array counts as no edit box rather than being read out of range.
bool isEditBox(Control control) {
    const int index = static_cast<int>(control);
    return index >= 0 && index < win32::controlCount && state.kinds[index] == ControlKind::editBox;
}
}  // namespace

// An edit box's text lives only in the backend's store (see Backend::editTexts). Every other
// control gets its text through its window.
void setText(Control edit, std::string text) {
    if (isEditBox(edit)) {
        state.editTexts.set(edit, std::move(text));
        return;
    }
    SetWindowTextW(win32::controlWindow(edit), widen(text).c_str());
}

std::string getText(Control edit) {
    if (isEditBox(edit)) return state.editTexts.get(edit);
    return narrow(win32::windowText(win32::controlWindow(edit)));
}

namespace win32 {

std::wstring windowText(HWND window) {
    const int length = GetWindowTextLengthW(window);
    // The extra element holds GetWindowTextW's terminating NUL. The text is then cut to the count
    // actually copied, for example 0 when the call fails.
    std::wstring text(static_cast<std::size_t>(std::max(length, 0)) + 1, L'\0');
    text.resize(static_cast<std::size_t>(std::max(GetWindowTextW(window, text.data(), length + 1), 0)));
    return text;
}

}  // namespace win32

void setPosition(Control progress, int value) {
    SendMessageW(win32::controlWindow(progress), PBM_SETPOS, static_cast<WPARAM>(value), 0);
}

}  // namespace c3ws::ui
