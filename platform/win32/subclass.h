// Window subclassing kept inside the process. comctl32's SetWindowSubclass
// looks a window's chain up with GetProp on every message and again in every
// DefSubclassProc; under Wine each look-up is a round trip to the wineserver,
// and the skin and the font fallback subclass every control, so a button took
// four of them per message. Here the chain is found in a map of the GUI
// thread's windows.
//
// The procedure attached last runs first; each passes a message on with
// `next`, which ends at the window's own procedure. A chain ends by itself
// with WM_NCDESTROY.
#pragma once

#include <windows.h>

#include <cstddef>

namespace c3ws::ui::win32::subclass {

class Next;

using Procedure = LRESULT (*)(HWND window, UINT message, WPARAM wParam, LPARAM lParam, void* data,
                              const Next& next);

struct Chain;

// The rest of the chain below the running procedure.
class Next {
public:
    Next(Chain& chain, std::size_t below) : chain_(chain), below_(below) {}
    LRESULT operator()(UINT message, WPARAM wParam, LPARAM lParam) const;

private:
    Chain& chain_;
    std::size_t below_;  // the procedures attached before the running one
};

// Puts the procedure in front of the window's chain, or gives it new data if it
// is in the chain already. False if the window's procedure can't be replaced.
bool attach(HWND window, Procedure procedure, void* data);

// Takes the procedure out of the window's chain, if it is there. The window's
// own procedure comes back once no procedure is left, unless a procedure from
// elsewhere has been put in front of the chain meanwhile.
void detach(HWND window, Procedure procedure);

}  // namespace c3ws::ui::win32::subclass
