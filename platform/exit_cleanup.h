// The routine registered to run at every end of the program. Several ends may
// meet (endProgram from inside a handler while the close box is being handled,
// the event loop returning afterwards): the routine runs the first time only.
// Shared by the backends.
#pragma once

namespace c3ws::ui {

class ExitCleanup {
public:
    // A routine newly registered has not run yet.
    void set(void (*routine)()) {
        routine_ = routine;
        done_ = false;
    }

    void runOnce() {
        if (done_) return;
        done_ = true;
        if (routine_ != nullptr) routine_();
    }

private:
    void (*routine_)() = nullptr;
    bool done_ = false;
};

}  // namespace c3ws::ui
