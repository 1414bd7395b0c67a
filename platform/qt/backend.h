// The state the Qt backend keeps between service calls: the application, the one
// window and its controls, the handlers and the exit clean-up. Only the files of
// this folder include it; everything runs on the GUI thread, so nothing here is
// locked.
#pragma once

#include <QWidget>

#include <array>
#include <cstddef>
#include <span>
#include <string>

#include "platform/edit_text_store.h"
#include "platform/exit_cleanup.h"
#include "platform/services.h"

class QApplication;

namespace c3ws::ui::qt {

struct ControlSlot {
    QWidget* widget = nullptr;
};

struct Backend {
    QApplication* application = nullptr;
    QWidget* window = nullptr;
    std::array<ControlSlot, controlCount> controls{};
    WindowHandlers handlers{};
    ExitCleanup cleanup;
    // A QLineEdit lays out its whole text on every change, half a second for an
    // image of a few megabytes: the edit box stays empty.
    EditTextStore editTexts;
    bool eventLoopRunning = false;  // inside runEventLoop's QApplication::exec
    int outerWidth = 0;
    int outerHeight = 0;
};

Backend& backend();

// Set by the close box. Read by the event pump on every call, hence a plain flag
// of its own and not a member reached through a function.
extern bool windowClosed;

ControlSlot& slotOf(Control control);

// Runs the registered clean-up the first time it is called, never again.
void runCleanupOnce();

// The window's font for a font choice of the layout.
QFont fontFor(FontChoice choice);

// The families that stand in for 宋体, most wanted first; the first installed
// one is the 14-pixel font. Without any of them, the Chinese fallback below.
std::span<const char* const> songTiFamilies();
QString chineseFallbackFamily();

// UTF-8 in, QString out, for every text that crosses the services.
QString toQString(std::string_view text);

}  // namespace c3ws::ui::qt
