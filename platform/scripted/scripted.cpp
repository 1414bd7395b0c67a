/*
 * Stands in for the windowing toolkit with a script, so the program can run without a screen while
 * every toolkit call is written into a journal and its effects into a Record. run() points the
 * shared state at a State on its own stack, calls the program's entry, and takes the Record back
 * once the program returns or endProgram throws. runEventLoop plays the script's user actions in
 * order, while processPendingEvents plays the actions timed by event turn. File and save-dialog
 * calls reach the real file system unless the script orders a failure, and save answers are used
 * up in order. Every service needs run() to be active, or live() throws.
 */
#include "platform/scripted/scripted.h"

#include <unistd.h>

#include <algorithm>
#include <climits>
#include <stdexcept>

namespace c3ws::scripted {
namespace {

// Thrown by endProgram, caught by run(): the process "ends" there.
struct ProgramEnded {
    int exitCode;
};

// One per run, on run's stack; the two counters index the script's timed actions and save answers
// and only grow.
struct State {
    const Script* script = nullptr;
    Record record;
    ui::WindowHandlers handlers{};
    void (*cleanup)() = nullptr;
    std::size_t nextDuringEvent = 0;
    std::size_t nextSaveAnswer = 0;
};

// Null outside run(), so a service called then throws through live() instead of touching a dead
// State.
State* state = nullptr;

State& live() {
    if (state == nullptr) throw std::logic_error("toolkit service called outside scripted::run");
    return *state;
}

std::string nameOf(ui::Control control) {
    switch (control) {
        case ui::Control::分辨率选择: return "分辨率选择";
        case ui::Control::读入按钮: return "读入按钮";
        case ui::Control::写出按钮: return "写出按钮";
        case ui::Control::编辑框1: return "编辑框1";
        case ui::Control::进度条1: return "进度条1";
        case ui::Control::标签1: return "标签1";
        case ui::Control::标签2: return "标签2";
    }
    // Reached only by a value outside the enumerators listed above.
    return "?";
}

std::string flag(bool on) { return on ? "true" : "false"; }

// Adds "name(arguments)" to the journal, or the bare name for a call without any.
template <typename... Parts>
void journal(std::string_view name, const Parts&... arguments) {
    std::string entry(name);
    if constexpr (sizeof...(Parts) > 0) {
        entry += '(';
        bool first = true;
        ((entry += first ? "" : ", ", entry += arguments, first = false), ...);
        entry += ')';
    }
    live().record.journal.push_back(std::move(entry));
}

// Every control operation passes here, so a test can tell whether anything was
// touched after the window had gone.
Record& touch() {
    Record& r = live().record;
    if (r.windowClosed) ++r.controlCallsAfterClose;
    return r;
}

void runCleanup() {
    State& s = live();
    // runEventLoop and endProgram both call this, so the flag keeps one registration to one run of
    // the routine.
    if (s.cleanup != nullptr && !s.record.cleanupRan) {
        s.record.cleanupRan = true;
        s.cleanup();
    }
}

void perform(const Action& action) {
    State& s = live();
    Record& r = s.record;
    switch (action.kind) {
        case Action::Kind::pick:
            // A pick on a disabled list is only counted; no handler runs, as a user can't pick
            // from it.
            if (!r.enabled[ui::Control::分辨率选择]) {
                ++r.clicksIgnored;
                return;
            }
            // Out-of-range picks land on an end: with 3 items, 7 becomes 2 and -1 becomes 0.
            r.selection = std::clamp(action.item, 0, static_cast<int>(r.items.size()) - 1);
            s.handlers.resolutionPicked();
            return;
        case Action::Kind::click:
            if (!r.enabled[action.control]) {
                ++r.clicksIgnored;
                return;
            }
            // A click on any other enabled control passes the check but calls nothing.
            if (action.control == ui::Control::读入按钮) s.handlers.readClicked();
            if (action.control == ui::Control::写出按钮) s.handlers.writeClicked();
            return;
        case Action::Kind::close:
            // Only the flag: runEventLoop stops before its next action, and processPendingEvents
            // starts returning false.
            r.windowClosed = true;
            return;
        case Action::Kind::inspect:
            action.inspect();
            return;
    }
}

}  // namespace

std::ostream& operator<<(std::ostream& out, const Message& message) {
    return out << '"' << message.text << "\" titled \"" << message.title << "\" style "
               << static_cast<int>(message.style);
}

Action pick(int item) { return {Action::Kind::pick, item, {}, {}}; }
Action click(ui::Control control) { return {Action::Kind::click, 0, control, {}}; }
Action closeWindow() { return {Action::Kind::close, 0, {}, {}}; }
Action inspect(std::function<void()> look) { return {Action::Kind::inspect, 0, {}, std::move(look)}; }

const Record& current() { return live().record; }

void actNow(const Action& action) { perform(action); }

Record run(const Script& script, int (*program)(int, char**)) {
    // Saved because startToolkit and askSaveFileName change the working directory; it is put back
    // on every way out of run.
    char cwd[PATH_MAX];
    if (::getcwd(cwd, sizeof cwd) == nullptr) throw std::runtime_error("getcwd failed");

    State s;
    s.script = &script;
    state = &s;
    // Writable storage, as argv's strings are for a real main.
    char name[] = "c3widescreen";
    char* argv[] = {name, nullptr};
    try {
        s.record.exitCode = program(1, argv);
    } catch (const ProgramEnded& end) {
        s.record.exitCode = end.exitCode;
        s.record.ended = true;
    } catch (...) {
        // Any other exception clears the state and restores the directory before it goes on, so a
        // later run starts fresh.
        state = nullptr;
        sys::setWorkingDirectory(cwd);
        throw;
    }
    state = nullptr;
    sys::setWorkingDirectory(cwd);
    return std::move(s.record);
}

}  // namespace c3ws::scripted

namespace c3ws::ui {

using scripted::live;
using scripted::touch;

void startToolkit(int, char**) {
    scripted::journal("startToolkit");
    sys::setWorkingDirectory(live().script->runDirectory);
}

void registerExitCleanup(void (*cleanup)()) {
    scripted::journal("registerExitCleanup");
    live().cleanup = cleanup;
    live().record.cleanupRan = false;  // a routine registered anew runs once more
}

void createMainWindow(const WindowLayout& layout, const WindowHandlers& handlers) {
    scripted::journal("createMainWindow");
    auto& s = live();
    s.handlers = handlers;
    // A new window starts with an empty list, as a real one does.
    s.record.windowTitle = std::string(layout.title);
    // A new window reopens the script: runEventLoop and processPendingEvents read this flag.
    s.record.windowClosed = false;
    s.record.items.clear();
    s.record.selection = -1;
    for (const ControlLayout& control : layout.controls) {
        s.record.enabled[control.control] = control.enabled;
        s.record.visible[control.control] = control.visible;
    }
}

void showMainWindow() {
    scripted::journal("showMainWindow");
    live().record.windowShown = true;
}

int runEventLoop() {
    scripted::journal("runEventLoop");
    auto& s = live();
    // Actions play in script order; a close, or a handler that ends the window, stops the rest.
    for (const scripted::Action& action : s.script->userActions) {
        if (s.record.windowClosed) break;
        scripted::perform(action);
    }
    // After the loop the window counts as gone, so control calls from cleanup raise
    // controlCallsAfterClose.
    s.record.windowClosed = true;
    scripted::runCleanup();
    return 0;
}

void endProgram(int exitCode) {
    scripted::journal("endProgram", std::to_string(exitCode));
    scripted::runCleanup();
    live().record.windowClosed = true;
    // Unwinds out of the program up to run's catch, in place of the process exit a real toolkit
    // makes.
    throw scripted::ProgramEnded{exitCode};
}

std::string runDirectory() {
    scripted::journal("runDirectory");
    return live().script->runDirectory;
}

bool fileExists(const std::string& path) {
    scripted::journal("fileExists", path);
    return sys::fileExists(path);
}

sys::FileRead readWholeFile(const std::string& path) {
    scripted::journal("readWholeFile", path);
    auto& s = live();
    s.record.filesRead.push_back(path);
    // With failRead set, the path is still recorded but the file is never opened.
    if (s.script->failRead) return sys::FileRead::failure(*s.script->failRead, s.script->refusedLink);
    return sys::readWholeFile(path);
}

sys::WriteResult writeWholeFile(const std::string& path, std::span<const std::uint8_t> bytes,
                                const sys::SourceRights& source, sys::IfExists ifExists) {
    scripted::journal("writeWholeFile", path);
    auto& s = live();
    sys::WriteResult result = s.script->failWrite ? sys::WriteResult::failure(*s.script->failWrite, s.script->refusedLink)
                                                  : sys::replaceWholeFile(path, bytes, ifExists, source);
    // Only successful writes enter filesWritten, so a failed write leaves it unchanged.
    if (result.error == sys::FileError::none) s.record.filesWritten.push_back(path);
    return result;
}

std::optional<std::int32_t> hexTextToInt(std::string_view prefixedText) {
    return sys::hexTextToInt(prefixedText);
}

DisplayMode currentDisplayMode() {
    scripted::journal("currentDisplayMode");
    return live().script->displayMode;
}

void showMessage(std::string_view text, std::optional<std::string_view> title, MessageStyle style) {
    auto& s = live();
    scripted::journal("showMessage", std::string(title.value_or(defaultMessageTitle)),
                      std::to_string(static_cast<int>(style)));
    scripted::Message message{std::string(text), std::string(title.value_or(defaultMessageTitle)),
                              style};
    s.record.messages.push_back(message);
    if (s.script->onMessage) s.script->onMessage(message);
}

std::optional<SaveChoice> askSaveFileName(const SaveDialogSetup& setup) {
    scripted::journal("askSaveFileName");
    auto& s = live();
    s.record.saveDialogs.push_back(setup);
    // More dialogs than answers, or an empty answer, both read as the user cancelling.
    if (s.nextSaveAnswer >= s.script->saveAnswers.size()) return std::nullopt;
    const std::optional<std::string> answer = s.script->saveAnswers[s.nextSaveAnswer++];
    if (!answer) return std::nullopt;
    // As the real dialogs do: a name taken is confirmed, since they ask.
    const SaveChoice choice{*answer, sys::fileExists(*answer)};
    // The working directory follows the chosen folder, as a real save dialog may leave it.
    sys::setWorkingDirectory(sys::folderOf(*answer));
    if (s.script->afterSaveDialog) s.script->afterSaveDialog(*answer);
    return choice;
}

bool processPendingEvents() {
    auto& s = live();
    // Consecutive calls make one journal entry, so a polling loop leaves a single line however
    // often it pumps.
    if (s.record.journal.empty() || s.record.journal.back() != "processPendingEvents") {
        s.record.journal.push_back("processPendingEvents");
    }
    const long turn = ++s.record.eventTurns;
    const auto& during = s.script->duringEvents;
    // Entries are (turn, action): one with turn 3 runs on the third call; several due by the same
    // turn run together, in order.
    while (s.nextDuringEvent < during.size() && during[s.nextDuringEvent].first <= turn) {
        scripted::perform(during[s.nextDuringEvent++].second);
    }
    return !s.record.windowClosed;
}

void insertItem(Control list, int index, std::string_view text) {
    scripted::journal("insertItem", scripted::nameOf(list), std::to_string(index), std::string(text));
    auto& items = touch().items;
    // Index clamped into 0..size: with 2 items, 10 appends at 2 and -1 inserts at the front.
    const auto at = static_cast<std::size_t>(std::clamp(index, 0, static_cast<int>(items.size())));
    items.insert(items.begin() + static_cast<std::ptrdiff_t>(at), std::string(text));
}

void deleteItem(Control list, int index) {
    scripted::journal("deleteItem", scripted::nameOf(list), std::to_string(index));
    auto& r = touch();
    // Out-of-range indexes change nothing. Deleting the selected item clears the selection;
    // deleting before it shifts it, so selection 2 after deleting 0 becomes 1.
    if (index < 0 || index >= static_cast<int>(r.items.size())) return;
    r.items.erase(r.items.begin() + index);
    if (r.selection == index) r.selection = -1;
    else if (r.selection > index) --r.selection;
}

int getSelection(Control list) {
    scripted::journal("getSelection", scripted::nameOf(list));
    return touch().selection;
}

void setSelection(Control list, int index) {
    scripted::journal("setSelection", scripted::nameOf(list), std::to_string(index));
    auto& r = touch();
    const int last = static_cast<int>(r.items.size()) - 1;
    // Negative clears the selection, too large lands on the last item: with 3 items, 5 gives 2;
    // with none, any index gives -1.
    r.selection = index < 0 ? -1 : std::min(index, last);
}

void setEnabled(Control control, bool enabled) {
    scripted::journal("setEnabled", scripted::nameOf(control), scripted::flag(enabled));
    touch().enabled[control] = enabled;
}

void setText(Control edit, std::string text) {
    // Only the length is journalled, keeping the journal short however long the text.
    scripted::journal("setText", scripted::nameOf(edit), std::to_string(text.size()) + " characters");
    touch().editText = std::move(text);
}

std::string getText(Control edit) {
    scripted::journal("getText", scripted::nameOf(edit));
    return touch().editText;
}

void setPosition(Control progress, int value) {
    scripted::journal("setPosition", scripted::nameOf(progress), std::to_string(value));
    // Each position is appended, so a test sees the whole sequence, not just the last value.
    touch().progressPositions.push_back(value);
}

void setControlSkin(int scheme) {
    scripted::journal("setControlSkin", std::to_string(scheme));
    touch().skinScheme = scheme;
}

}  // namespace c3ws::ui
