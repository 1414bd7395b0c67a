/*
 * Checks a UI backend against the behaviour the app relies on. It runs four cases in order against
 * the real ui:: calls and a Driver that acts as the user. Each case opens a fresh window with an
 * eleven-entry drop-down, acts through ui:: or the driver, pumps events with drain(), and reports
 * each expectation through check(). check() prints a line and counts failures. The counters picks,
 * cleanups and failures are file-level state shared by the handlers and the cases. runContract()
 * resets the failure count before the run and returns it.
 */
#include "tests/backend_contract/contract.h"

#include <array>
#include <chrono>
#include <cstdio>
#include <string>
#include <thread>

#include "platform/services.h"

namespace c3ws::contract {
namespace {

using ui::Control;
using ui::ControlKind;
using ui::ControlLayout;
using ui::FontChoice;

// One layout per control: control, kind, position and size, caption, font, then two flags. The
// edit box is the only control with both flags false.
constexpr std::array controls{
    ControlLayout{Control::分辨率选择, ControlKind::dropDownList, 16, 8, 192, 160, "", FontChoice::songTi14, true, true},
    ControlLayout{Control::读入按钮, ControlKind::pushButton, 23, 45, 70, 30, "读入", FontChoice::songTi14, true, true},
    ControlLayout{Control::写出按钮, ControlKind::pushButton, 133, 45, 70, 30, "写出", FontChoice::defaultGui, true, true},
    ControlLayout{Control::编辑框1, ControlKind::editBox, 109, 47, 8, 24, "", FontChoice::defaultGui, false, false},
    ControlLayout{Control::进度条1, ControlKind::progressBar, -3, 118, 267, 13, "", FontChoice::defaultGui, true, true},
};
constexpr ui::WindowLayout layout{"契约", 229, 157, controls, 2, 100};

// Counts the pick handler's calls. freshWindow() resets it.
int picks = 0;
int cleanups = 0;
int failures = 0;

void check(bool ok, const char* caseName, const char* what) {
    std::printf("%s: %s: %s\n", ok ? "ok" : "FAILED", caseName, what);
    if (!ok) ++failures;
}

// Pumps for a while: the pump dispatches only every few thousand calls, and
// only once a frame's time has passed.
void drain() {
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(150);
    while (std::chrono::steady_clock::now() < end) {
        // The pump is called 10000 times per round, with a 2 ms sleep between rounds, for 150 ms
        // in all.
        for (int i = 0; i < 10000; ++i) ui::processPendingEvents();
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
}

void freshWindow() {
    picks = 0;
    // Only the first handler is set; it counts picks.
    ui::createMainWindow(layout, ui::WindowHandlers{[] { ++picks; }, nullptr, nullptr});
    // Eleven entries, indexes 0 to 10.
    for (int i = 0; i < 11; ++i) ui::insertItem(Control::分辨率选择, i, "项" + std::to_string(i));
    ui::showMainWindow();
    drain();
}

void selectionInCode(const Driver& driver) {
    constexpr const char* name = "selection in code";
    freshWindow();
    ui::setSelection(Control::分辨率选择, 4);
    // 99 is past the last index, so the selection lands on 10. Neither call in code may count as a
    // pick.
    ui::setSelection(Control::分辨率选择, 99);
    drain();
    check(picks == 0, name, "setting the selection in code raises no pick");
    check(ui::getSelection(Control::分辨率选择) == 10, name, "above the last selects the last");
    driver.pickAsUser(3);
    drain();
    check(picks == 1 && ui::getSelection(Control::分辨率选择) == 3, name, "the user's pick raises one");
}

void insertPastTheEnd(const Driver&) {
    constexpr const char* name = "insert past the end";
    freshWindow();
    // Index 40 is past the end of 11 entries, so the new entry lands at 11. Selecting 11 then
    // succeeds.
    ui::insertItem(Control::分辨率选择, 40, "末");
    ui::setSelection(Control::分辨率选择, 11);
    check(ui::getSelection(Control::分辨率选择) == 11, name, "the entry is added as the last");
    ui::deleteItem(Control::分辨率选择, 11);
    // After the delete, 11 is past the end again, so the selection falls back to the last entry,
    // 10.
    ui::setSelection(Control::分辨率选择, 11);
    check(ui::getSelection(Control::分辨率选择) == 10, name, "deleted again, 11 entries remain");
    drain();
    check(picks == 0, name, "neither raises a pick");
}

void largeTextRoundTrip(const Driver&) {
    constexpr const char* name = "3.6 MB text";
    freshWindow();
    std::string image;
    image.reserve(3'600'000);
    // Each step adds a hex digit and "F " (3 characters) while another step still fits. 1,200,000
    // steps make 3,600,000 characters, and the trailing 'E' makes 3,600,001.
    for (int i = 0; image.size() + 3 <= 3'600'000; ++i) image += "0123456789ABCDEF"[i % 16], image += "F ";
    image += 'E';
    ui::setText(Control::编辑框1, image);
    const std::string back = ui::getText(Control::编辑框1);
    check(back.size() == image.size() && back == image, name, "comes back whole");
    ui::setText(Control::编辑框1, "");
    check(ui::getText(Control::编辑框1).empty(), name, "an empty text replaces it");
}

// Last: the window is gone afterwards.
void closeAndCleanUp(const Driver& driver) {
    constexpr const char* name = "close";
    freshWindow();
    cleanups = 0;
    // The clean-up must not run at the close itself, only once when the event loop ends.
    ui::registerExitCleanup([] { ++cleanups; });
    // The pump must return true while the window is open and false after the user's close.
    check(ui::processPendingEvents(), name, "the pump returns true while the window is open");
    driver.closeAsUser();
    drain();
    check(!ui::processPendingEvents(), name, "the pump returns false after the close");
    check(cleanups == 0, name, "the close box alone leaves the clean-up to the loop");
    ui::runEventLoop();
    check(cleanups == 1, name, "the event loop's end runs the clean-up once");
}

struct Case {
    const char* name;
    void (*run)(const Driver&);
};

constexpr Case cases[] = {
    {"selection in code", selectionInCode},
    {"insert past the end", insertPastTheEnd},
    {"3.6 MB text", largeTextRoundTrip},
    {"close", closeAndCleanUp},
};

}  // namespace

// Runs every case in the order of cases and prints a header line per case. The returned failure
// count is 0 when every check passed.
int runContract(const Driver& driver) {
    failures = 0;
    for (const Case& c : cases) {
        std::printf("-- %s\n", c.name);
        c.run(driver);
    }
    std::printf("%d failed\n", failures);
    return failures;
}

}  // namespace c3ws::contract
