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

QColor colour(skin::Rgb rgb) { return QColor(rgb.red, rgb.green, rgb.blue); }

SkinColours coloursOf(const skin::Scheme& s) {
    SkinColours c;
    c.buttonBorder = colour(s.buttonBorder);
    c.buttonTop = colour(s.buttonTop);
    c.buttonBottom = colour(s.buttonBottom);
    c.buttonBottomEdge = colour(s.buttonBottomEdge);
    c.pressedTop = colour(s.pressedTop);
    c.pressedBottom = colour(s.pressedBottom);
    c.hotTop = colour(s.hotTop);
    c.hotBottom = colour(s.hotBottom);
    c.focusTop = colour(s.focusTop);
    c.focusBottom = colour(s.focusBottom);
    c.disabledBorder = colour(s.disabledBorder);
    c.disabledFace = colour(s.disabledFace);
    c.disabledText = colour(s.disabledText);
    c.frame = colour(s.frame);
    c.dropTop = colour(s.dropTop);
    c.dropBottom = colour(s.dropBottom);
    c.dropHotTop = colour(s.dropHotTop);
    c.dropHotBottom = colour(s.dropHotBottom);
    c.dropPressedTop = colour(s.dropPressedTop);
    c.dropPressedBottom = colour(s.dropPressedBottom);
    c.dropBorder = colour(s.dropBorder);
    c.dropArrow = colour(s.dropArrow);
    c.checkBorder = colour(s.checkBorder);
    c.checkTop = colour(s.checkTop);
    c.checkBottom = colour(s.checkBottom);
    c.checkMark = colour(s.checkMark);
    c.groupFrame = colour(s.groupFrame);
    c.groupText = colour(s.groupText);
    return c;
}

}  // namespace

void installBaseStyle() { QApplication::setStyle(makeBaseStyle()); }

}  // namespace qt

void setControlSkin(int scheme) {
    // QApplication deletes the style it replaces, base style included, so every
    // change builds a fresh base.
    if (const skin::Scheme* colours = skin::schemeFor(scheme)) {
        QApplication::setStyle(new qt::SkinStyle(qt::makeBaseStyle(), qt::coloursOf(*colours)));
    } else {
        qt::installBaseStyle();
    }
}

}  // namespace c3ws::ui
