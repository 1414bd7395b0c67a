// How often the event pump really dispatches. The patch engine calls the pump
// after every byte it renders, some ten million times in one Read, so the usual
// call only counts; every few thousand calls the clock is read, and events are
// dispatched when a frame's worth of time has passed since the last dispatch.
// That keeps the window painting and answering (close box, list) at a cost lost
// in the noise of the build itself. Shared by the backends; one per pump.
#pragma once

#include <chrono>

namespace c3ws::ui {

class PumpThrottle {
public:
    // A clock read costs some 20 ns; one per 4096 calls is nothing next to the
    // build's own work, and still comes many times per millisecond.
    static constexpr unsigned callsPerClockCheck = 4096;
    static constexpr std::chrono::milliseconds period{12};

    // Counts a call; true when the backend should dispatch now.
    bool due() {
        if (++calls_ < callsPerClockCheck) return false;
        calls_ = 0;
        return Clock::now() - lastDispatch_ >= period;
    }

    // Called once dispatching is over: a handler that ran long (a message box)
    // must not make the next calls dispatch again at once.
    void dispatched() { lastDispatch_ = Clock::now(); }

private:
    using Clock = std::chrono::steady_clock;
    unsigned calls_ = 0;
    Clock::time_point lastDispatch_{};
};

}  // namespace c3ws::ui
