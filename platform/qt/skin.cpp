// Switching the skin on and off in one of the schemes of platform/skin_schemes.h.
// The skin is a style set on the whole application, so Qt re-polishes
// every existing widget and polishes every later one with it; taking it off
// puts a fresh base style back the same way.
#include <QApplication>
#include <QStyleFactory>

#include "platform/qt/backend.h"
#include "platform/qt/skin.h"
#include "platform/qt/skin_style.h"
#include "platform/skin_schemes.h"

namespace c3ws::ui {
namespace qt {
namespace {

// The classic Windows look: 1-pixel sunken progress bar in blocks, flat labels.
// The platform's own default stands in where it is not built in.
QStyle* makeBaseStyle() {
    if (QStyle* windows = QStyleFactory::create(QStringLiteral("Windows"))) return windows;
    return QStyleFactory::create(QStringLiteral("Fusion"));
}

}  // namespace

void installBaseStyle() { QApplication::setStyle(makeBaseStyle()); }

}  // namespace qt

void setControlSkin(int scheme) {
    // QApplication deletes the style it replaces, base style included, so every
    // change builds a fresh base.
    if (const skin::Scheme* colours = skin::schemeFor(scheme)) {
        QApplication::setStyle(new qt::SkinStyle(qt::makeBaseStyle(), *colours));
    } else {
        qt::installBaseStyle();
    }
}

}  // namespace c3ws::ui
