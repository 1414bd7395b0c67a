// The backend contract (tests/backend_contract) against the Qt backend. The
// user's pick is the list's activated signal, as a click or a key raises it;
// the close is the window's close().
#include <QComboBox>
#include <QWidget>

#include "platform/qt/backend.h"
#include "platform/services.h"
#include "tests/backend_contract/contract.h"

int main(int argc, char** argv) {
    using namespace c3ws;
    ui::startToolkit(argc, argv);
    const contract::Driver driver{
        [](int index) {
            auto* list = qobject_cast<QComboBox*>(ui::qt::slotOf(ui::Control::分辨率选择).widget);
            list->setCurrentIndex(index);
            emit list->activated(index);
        },
        [] { ui::qt::backend().window->close(); },
    };
    return contract::runContract(driver) == 0 ? 0 : 1;
}
