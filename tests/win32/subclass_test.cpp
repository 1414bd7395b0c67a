// The backend's own subclass chains (platform/win32/subclass.h), on
// message-only windows: the order a message takes through the chain, a
// procedure attached twice, the window's own procedure given back, and the
// chain changed or the window destroyed while one of its messages is being
// handled. Prints each check; exits 1 on a failed one.
#include <windows.h>

#include <cstdio>
#include <string>

#include "platform/win32/subclass.h"

namespace {

using namespace c3ws::ui::win32;

constexpr UINT probeMessage = WM_APP + 7;
constexpr UINT detachMessage = WM_APP + 8;
constexpr UINT destroyMessage = WM_APP + 9;
constexpr LRESULT ownResult = 42;

int failures = 0;
std::string journal;  // one letter per procedure a message passed through

void check(bool ok, const char* what, const std::string& seen = {}) {
    std::printf("%s: %s%s%s\n", ok ? "ok" : "FAILED", what, seen.empty() ? "" : ": ", seen.c_str());
    if (!ok) ++failures;
}

LRESULT CALLBACK ownProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == probeMessage || message == detachMessage || message == destroyMessage) {
        journal += 'o';
        return ownResult;
    }
    return DefWindowProcW(window, message, wParam, lParam);
}

// Both procedures write their data (a letter) to the journal and pass the
// message on.
LRESULT otherLetterProcedure(HWND, UINT message, WPARAM wParam, LPARAM lParam, void* data,
                             const subclass::Next& next) {
    if (message == probeMessage || message == detachMessage || message == destroyMessage) {
        journal += *static_cast<const char*>(data);
    }
    return next(message, wParam, lParam);
}

// On detachMessage this one takes itself out first; on destroyMessage it
// destroys the window and answers itself.
LRESULT letterProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam, void* data,
                        const subclass::Next& next) {
    if (message == detachMessage) subclass::detach(window, letterProcedure);
    if (message == probeMessage || message == detachMessage || message == destroyMessage) {
        journal += *static_cast<const char*>(data);
    }
    if (message == destroyMessage) {
        DestroyWindow(window);
        return 7;
    }
    return next(message, wParam, lParam);
}

WNDPROC foreignNext = nullptr;
LRESULT CALLBACK foreignProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == probeMessage) journal += 'f';
    return CallWindowProcW(foreignNext, window, message, wParam, lParam);
}

HWND makeWindow() {
    return CreateWindowExW(0, L"C3wsSubclassTest", L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr,
                           GetModuleHandleW(nullptr), nullptr);
}

WNDPROC procedureOf(HWND window) {
    return reinterpret_cast<WNDPROC>(GetWindowLongPtrW(window, GWLP_WNDPROC));
}

// What one message leaves in the journal, and what it returned.
std::string send(HWND window, UINT message, LRESULT* result = nullptr) {
    journal.clear();
    const LRESULT returned = SendMessageW(window, message, 0, 0);
    if (result != nullptr) *result = returned;
    return journal;
}

}  // namespace

int main() {
    WNDCLASSEXW windowClass{};
    windowClass.cbSize = sizeof windowClass;
    windowClass.lpfnWndProc = ownProcedure;
    windowClass.hInstance = GetModuleHandleW(nullptr);
    windowClass.lpszClassName = L"C3wsSubclassTest";
    RegisterClassExW(&windowClass);
    static char a = 'a', b = 'b', c = 'c';

    {  // The last attached runs first; the window's own answer comes back.
        HWND window = makeWindow();
        check(subclass::attach(window, letterProcedure, &a), "attached a first procedure");
        check(subclass::attach(window, otherLetterProcedure, &b), "attached a second procedure");
        LRESULT result = 0;
        const std::string path = send(window, probeMessage, &result);
        check(path == "bao" && result == ownResult, "the last attached runs first, then the window's own",
              path);
        subclass::attach(window, letterProcedure, &c);
        check(send(window, probeMessage) == "bco", "attached again: new data, still once in the chain",
              journal);
        subclass::detach(window, otherLetterProcedure);
        check(send(window, probeMessage) == "co", "one detached: the other still runs", journal);
        subclass::detach(window, letterProcedure);
        check(procedureOf(window) == ownProcedure && send(window, probeMessage) == "o",
              "all detached: the window's own procedure is back");
        DestroyWindow(window);
    }
    {  // A procedure takes itself out while handling a message.
        HWND window = makeWindow();
        subclass::attach(window, letterProcedure, &a);
        subclass::attach(window, otherLetterProcedure, &b);
        check(send(window, detachMessage) == "bao",
              "a procedure detaching itself still passes the message on", journal);
        check(send(window, probeMessage) == "bo", "and is not run afterwards", journal);
        subclass::detach(window, otherLetterProcedure);
        check(procedureOf(window) == ownProcedure, "the window's own procedure is back after the last one");
        DestroyWindow(window);
    }
    {  // The window is destroyed inside one of its own messages.
        HWND window = makeWindow();
        subclass::attach(window, letterProcedure, &a);
        LRESULT result = 0;
        check(send(window, destroyMessage, &result) == "a" && result == 7 && !IsWindow(window),
              "destroyed inside its own message, the chain ends with it", journal);
        HWND next = makeWindow();
        check(subclass::attach(next, otherLetterProcedure, &b) && send(next, probeMessage) == "bo",
              "a new window is chained afresh", journal);
        DestroyWindow(next);
    }
    {  // Another procedure put in front of the chain from elsewhere.
        HWND window = makeWindow();
        subclass::attach(window, letterProcedure, &a);
        foreignNext = reinterpret_cast<WNDPROC>(
            SetWindowLongPtrW(window, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(foreignProcedure)));
        subclass::detach(window, letterProcedure);
        check(procedureOf(window) == foreignProcedure && send(window, probeMessage) == "fo",
              "detached under a foreign procedure: the foreign one stays and still "
              "reaches the window's own",
              journal);
        DestroyWindow(window);
    }
    std::printf("%s\n", failures == 0 ? "all passed" : "FAILED");
    return failures == 0 ? 0 : 1;
}
