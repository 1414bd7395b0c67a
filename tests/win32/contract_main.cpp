// The backend contract (tests/backend_contract) against the Win32 backend. The
// user's pick arrives as the list's own notification of one; the close as the
// close box's system command.
#include <windows.h>

#include "platform/services.h"
#include "platform/win32/backend.h"
#include "tests/backend_contract/contract.h"

int main(int argc, char** argv) {
    using namespace c3ws;
    ui::startToolkit(argc, argv);
    const contract::Driver driver{
        [](int index) {
            HWND list = ui::win32::controlWindow(ui::Control::分辨率选择);
            SendMessageW(list, CB_SETCURSEL, static_cast<WPARAM>(index), 0);
            SendMessageW(GetParent(list), WM_COMMAND,
                         MAKEWPARAM(GetDlgCtrlID(list), CBN_SELCHANGE), reinterpret_cast<LPARAM>(list));
        },
        [] { PostMessageW(ui::win32::mainWindow(), WM_SYSCOMMAND, SC_CLOSE, 0); },
    };
    return contract::runContract(driver) == 0 ? 0 : 1;
}
