// What every window backend must do alike, as one table of cases run against
// each real backend in a test executable of its own (tests/qt, tests/win32).
// The cases use platform/services.h alone; what only a user can do (pick from
// the list, use the close box) each backend's executable supplies as a driver.
#pragma once

namespace c3ws::contract {

struct Driver {
    void (*pickAsUser)(int index);  // the user picks this entry from the list
    void (*closeAsUser)();          // the user uses the window's close box
};

// Runs every case in order, printing one line per check; the number failed.
int runContract(const Driver& driver);

}  // namespace c3ws::contract
