// Message boxes and the save dialog.
#include <windows.h>
#include <commdlg.h>

#include <algorithm>
#include <string>

#include "platform/services.h"
#include "platform/win32/backend.h"
#include "platform/win32/system/wide_text.h"

namespace c3ws::ui {
namespace {

using c3ws::win32::narrow;
using c3ws::win32::widen;

// Room for a long path: the dialog refuses a choice that does not fit.
constexpr std::size_t saveNameCapacity = 32768;

UINT iconFor(MessageStyle style) {
    switch (style) {
        case MessageStyle::error: return MB_ICONERROR;
        case MessageStyle::information: return MB_ICONINFORMATION;
        case MessageStyle::plain: return 0;
    }
    return 0;
}

// "description|pattern|..." as the dialog wants it: NUL between the parts and two
// at the end.
std::wstring dialogFilter(std::string_view filter) {
    std::wstring wide = widen(filter);
    for (wchar_t& c : wide) {
        if (c == L'|') c = L'\0';
    }
    wide.push_back(L'\0');
    wide.push_back(L'\0');
    return wide;
}

}  // namespace

void showMessage(std::string_view text, std::optional<std::string_view> title, MessageStyle style) {
    const std::wstring wideText = widen(text);
    const std::wstring wideTitle = widen(title.value_or(defaultMessageTitle));
    // No owner and task-modal: every window of the thread is disabled while it is
    // open, also before the main window is shown.
    MessageBoxW(nullptr, wideText.c_str(), wideTitle.c_str(), MB_OK | MB_TASKMODAL | iconFor(style));
}

std::optional<SaveChoice> askSaveFileName(const SaveDialogSetup& setup) {
    const std::wstring filter = dialogFilter(setup.filter);
    // The folder goes into the proposed name, not into lpstrInitialDir: from
    // Windows 7 on, an initial folder equal to the one of the program's first
    // use of the dialog yields to the folder last saved in, and every Write
    // must propose the run directory again.
    std::wstring name = widen(setup.initialName);
    if (!setup.initialFolder.empty()) {
        std::wstring folder = widen(setup.initialFolder);
        if (folder.back() != L'\\' && folder.back() != L'/') folder.push_back(L'\\');
        name = folder + name;
    }
    name.resize(std::max(saveNameCapacity, name.size() + 1), L'\0');

    OPENFILENAMEW dialog{};
    dialog.lStructSize = sizeof dialog;
    dialog.hwndOwner = win32::mainWindow();
    dialog.lpstrFilter = filter.c_str();
    dialog.nFilterIndex = 1;
    dialog.lpstrFile = name.data();
    dialog.nMaxFile = static_cast<DWORD>(name.size());
    // No default extension: a name typed without one is used as typed. No
    // OFN_NOCHANGEDIR: the working directory follows the folder chosen.
    dialog.Flags = OFN_EXPLORER | OFN_OVERWRITEPROMPT | OFN_PATHMUSTEXIST | OFN_HIDEREADONLY;
    if (!GetSaveFileNameW(&dialog)) return std::nullopt;
    name.resize(wcsnlen(name.c_str(), name.size()));
    // The dialog asked about every name taken when the user chose it; one
    // taken now was that one, unless another program made it in this moment.
    const bool taken = GetFileAttributesW(name.c_str()) != INVALID_FILE_ATTRIBUTES;
    return SaveChoice{narrow(name), taken};
}

}  // namespace c3ws::ui
