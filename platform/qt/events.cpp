// The event pump of the long build, throttled as platform/pump_throttle.h says.
#include <QCoreApplication>

#include "platform/pump_throttle.h"
#include "platform/qt/backend.h"

namespace c3ws::ui {
namespace {

PumpThrottle throttle;

}  // namespace

bool processPendingEvents() {
    if (throttle.due()) {
        QCoreApplication::processEvents(QEventLoop::AllEvents);
        throttle.dispatched();
    }
    return !qt::windowClosed;
}

}  // namespace c3ws::ui
