// Drawing of the XP-style skin. Shapes follow the XP visual style: push buttons
// with rounded corners, a light vertical gradient and a two-pixel glow inside
// (orange under the mouse, the scheme's colour when focused or default); square
// check boxes and round radio buttons with a soft diagonal fill; single-pixel
// frames around edit boxes, combo boxes and spin boxes; small gradient buttons
// with a chevron for drop-downs and up-downs; group boxes with rounded frames.
#include "platform/qt/skin_style.h"

#include <QAbstractSpinBox>
#include <QCheckBox>
#include <QColor>
#include <QComboBox>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QRadialGradient>
#include <QRadioButton>
#include <QStyleOption>

namespace c3ws::ui::qt {
namespace {

// Gives an opaque QColor, since QColor's three-channel constructor sets alpha to 255; every scheme
// colour the skin paints passes through here.
QColor qtColour(skin::Rgb rgb) { return QColor(rgb.red, rgb.green, rgb.blue); }

// The kinds the skin draws, which want hover repaints for their hot look.
bool isSkinnedKind(const QWidget* widget) {
    // A widget of any other kind, and a null one, since qobject_cast passes null through, yields
    // false and keeps its hover setting as the base style left it.
    return qobject_cast<const QPushButton*>(widget) != nullptr ||
           qobject_cast<const QCheckBox*>(widget) != nullptr ||
           qobject_cast<const QRadioButton*>(widget) != nullptr ||
           qobject_cast<const QComboBox*>(widget) != nullptr ||
           qobject_cast<const QAbstractSpinBox*>(widget) != nullptr;
}

// The popup of a combo box is a private Qt class; its frame is the list's frame.
bool isDropDownPopup(const QWidget* widget) {
    // The container class is not public, so it is matched by its class name; the null check
    // matters because drawControl may be called without a widget.
    return widget != nullptr && widget->inherits("QComboBoxPrivateContainer");
}

// Running from top-left to bottom-left makes the colour depend on height only; callers may add
// stops between the two ends, as the push-button face does.
QLinearGradient vertical(const QRectF& rect, const QColor& top, const QColor& bottom) {
    QLinearGradient gradient(rect.topLeft(), rect.bottomLeft());
    gradient.setColorAt(0, top);
    gradient.setColorAt(1, bottom);
    return gradient;
}

// Pixel-aligned geometry for a one-pixel pen: the centre of the outer pixels.
QRectF penRect(const QRect& rect, qreal inset = 0) {
    // For QRect(0,0,10,10) this gives 0.5 to 9.5 on each axis, so a one-pixel pen lands exactly on
    // pixels 0 and 9 instead of blurring across two; each unit of inset moves all four sides one
    // pixel inward.
    return QRectF(rect).adjusted(0.5 + inset, 0.5 + inset, -0.5 - inset, -0.5 - inset);
}

void drawChevron(QPainter* painter, const QRectF& box, Qt::ArrowType arrow, const QColor& colour) {
    // The chevron is 2*half wide and half tall: in a 16 by 20 box half is 3.5, so it spans 7
    // pixels across and 3.5 down; below 12 pixels on either side it shrinks to 5 by 2.5.
    const qreal half = std::min(box.width(), box.height()) >= 12 ? 3.5 : 2.5;
    const QPointF c = box.center();
    QPainterPath path;
    // The middle point is the tip: above the centre for an up arrow, below it in the other branch.
    if (arrow == Qt::UpArrow) {
        path.moveTo(c.x() - half, c.y() + half / 2);
        path.lineTo(c.x(), c.y() - half / 2);
        path.lineTo(c.x() + half, c.y() + half / 2);
    } else {
        path.moveTo(c.x() - half, c.y() - half / 2);
        path.lineTo(c.x(), c.y() + half / 2);
        path.lineTo(c.x() + half, c.y() - half / 2);
    }
    // The 2-pixel pen with square caps and mitred joins keeps the ends and the tip sharp rather
    // than rounded.
    painter->setPen(QPen(colour, 2, Qt::SolidLine, Qt::SquareCap, Qt::MiterJoin));
    painter->setBrush(Qt::NoBrush);
    painter->drawPath(path);
}

}  // namespace

// QProxyStyle takes ownership of the base style and deletes it with this style, which is why every
// skin change needs a base of its own.
SkinStyle::SkinStyle(QStyle* base, const skin::Scheme& scheme) : QProxyStyle(base), scheme_(scheme) {}



// Without WA_Hover Qt neither repaints on mouse enter and leave nor sets State_MouseOver, and the
// hot look would never show.
void SkinStyle::polish(QWidget* widget) {
    QProxyStyle::polish(widget);
    if (isSkinnedKind(widget)) widget->setAttribute(Qt::WA_Hover, true);
}

// Clearing the attribute before the base unpolishes undoes polish in reverse order, so widgets
// left behind by a skin change stop getting hover repaints.
void SkinStyle::unpolish(QWidget* widget) {
    if (isSkinnedKind(widget)) widget->setAttribute(Qt::WA_Hover, false);
    QProxyStyle::unpolish(widget);
}

void SkinStyle::drawPushButtonPanel(const QStyleOption* option, QPainter* painter,
                                    bool isDefault) const {
    const bool enabled = option->state & State_Enabled;
    // State_On counts as pressed, so a checked toggle button stays drawn down.
    const bool pressed = option->state & (State_Sunken | State_On);
    const bool hot = enabled && (option->state & State_MouseOver);
    // The default button gets the focus glow even while another control has the focus.
    const bool focused = enabled && ((option->state & State_HasFocus) || isDefault);
    const QRectF outer = penRect(option->rect);

    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    // Disabled wins over pressed, and pressed over the normal face: only one of the three fills is
    // ever chosen.
    if (!enabled) {
        painter->setPen(qtColour(scheme_.disabledBorder));
        painter->setBrush(qtColour(scheme_.disabledFace));
    } else if (pressed) {
        painter->setPen(qtColour(scheme_.buttonBorder));
        painter->setBrush(vertical(outer, qtColour(scheme_.pressedTop), qtColour(scheme_.pressedBottom)));
    } else {
        QLinearGradient face = vertical(outer, qtColour(scheme_.buttonTop), qtColour(scheme_.buttonBottom));
        // The face holds its bottom colour from 80% of the height and only in the last fifth
        // shades into the edge colour, giving the darker lip along the bottom.
        face.setColorAt(0.8, qtColour(scheme_.buttonBottom));
        face.setColorAt(1, qtColour(scheme_.buttonBottomEdge));
        painter->setPen(qtColour(scheme_.buttonBorder));
        painter->setBrush(face);
    }
    painter->drawRoundedRect(outer, 3, 3);

    // The glow is never drawn on a pressed button, and the hot colours win when the mouse is over
    // a focused button.
    if (!pressed && (hot || focused)) {
        // Two pixels wide, just inside the border.
        const QRectF glowRect = QRectF(option->rect).adjusted(2, 2, -2, -2);
        const QLinearGradient glow =
            hot ? vertical(glowRect, qtColour(scheme_.hotTop), qtColour(scheme_.hotBottom))
                : vertical(glowRect, qtColour(scheme_.focusTop), qtColour(scheme_.focusBottom));
        painter->setPen(QPen(QBrush(glow), 2));
        painter->setBrush(Qt::NoBrush);
        painter->drawRoundedRect(glowRect, 1.5, 1.5);
    }
    painter->restore();
}

// The box of a check box or the circle of a radio button: a diagonal gradient,
// darker while pressed (the check box's all over, the radio button's at its top).
void SkinStyle::setIndicatorPenAndBrush(QPainter* painter, const QRectF& outer, bool enabled,
                                        bool pressed, bool darkenWholeFace) const {
    painter->setPen(enabled ? qtColour(scheme_.checkBorder) : qtColour(scheme_.disabledBorder));
    // A disabled indicator gets a flat fill and no gradient, so the pressed flags do not matter
    // there.
    if (!enabled) {
        painter->setBrush(qtColour(scheme_.disabledFace));
        return;
    }
    QLinearGradient fill(outer.topLeft(), outer.bottomRight());
    // darker(110) divides the colour's value by 1.1; the bottom stop darkens only by 106 and only
    // for the check box, so a pressed radio button darkens at its top alone.
    fill.setColorAt(0, pressed ? qtColour(scheme_.checkTop).darker(110) : qtColour(scheme_.checkTop));
    const QColor bottom = qtColour(scheme_.checkBottom);
    fill.setColorAt(1, pressed && darkenWholeFace ? bottom.darker(106) : bottom);
    painter->setBrush(fill);
}

void SkinStyle::drawCheckIndicator(const QStyleOption* option, QPainter* painter) const {
    const bool enabled = option->state & State_Enabled;
    const bool hot = enabled && (option->state & State_MouseOver);
    const bool pressed = enabled && (option->state & State_Sunken);
    const QRect box = option->rect;
    const QRectF outer = penRect(box);

    // Antialiasing stays off for the square box and its glow so their edges sit on whole pixels;
    // it is switched on only for the tick.
    painter->save();
    setIndicatorPenAndBrush(painter, outer, enabled, pressed, true);
    painter->drawRect(outer);
    if (hot) {
        const QRectF glowRect = QRectF(box).adjusted(2, 2, -2, -2);
        const QLinearGradient glow = vertical(glowRect, qtColour(scheme_.hotTop), qtColour(scheme_.hotBottom));
        painter->setPen(QPen(QBrush(glow), 2));
        painter->setBrush(Qt::NoBrush);
        painter->drawRect(glowRect);
    }
    painter->setRenderHint(QPainter::Antialiasing);
    const QColor mark = enabled ? qtColour(scheme_.checkMark) : qtColour(scheme_.disabledText);
    if (option->state & State_On) {
        // The tick of the XP check box: a short stroke down, a long one up.
        const qreal s = box.width() / 13.0;
        const QPointF o = box.topLeft();
        QPainterPath tick;
        tick.moveTo(o + QPointF(3.5 * s, 6.0 * s));
        tick.lineTo(o + QPointF(5.5 * s, 8.5 * s));
        tick.lineTo(o + QPointF(9.5 * s, 3.8 * s));
        painter->setPen(QPen(mark, 2.2 * s, Qt::SolidLine, Qt::FlatCap, Qt::MiterJoin));
        painter->setBrush(Qt::NoBrush);
        painter->drawPath(tick);
    } else if (option->state & State_NoChange) {
        painter->fillRect(QRectF(box).adjusted(3, 3, -3, -3), mark);
    }
    painter->restore();
}

void SkinStyle::drawRadioIndicator(const QStyleOption* option, QPainter* painter) const {
    const bool enabled = option->state & State_Enabled;
    const bool hot = enabled && (option->state & State_MouseOver);
    const bool pressed = enabled && (option->state & State_Sunken);
    const QRectF outer = penRect(option->rect);

    painter->save();
    // The circle is antialiased from the start, unlike the check box's square.
    painter->setRenderHint(QPainter::Antialiasing);
    setIndicatorPenAndBrush(painter, outer, enabled, pressed, false);
    painter->drawEllipse(outer);
    if (hot) {
        const QRectF glowRect = QRectF(option->rect).adjusted(2, 2, -2, -2);
        const QLinearGradient glow = vertical(glowRect, qtColour(scheme_.hotTop), qtColour(scheme_.hotBottom));
        painter->setPen(QPen(QBrush(glow), 2));
        painter->setBrush(Qt::NoBrush);
        painter->drawEllipse(glowRect);
    }
    if (option->state & State_On) {
        const QColor mark = enabled ? qtColour(scheme_.checkMark) : qtColour(scheme_.disabledText);
        const QPointF centre = outer.center();
        // In a 13-pixel box the pen rect is 12 wide, so the radius is 2.4 and the dot 4.8 across;
        // the gradient's centre sits up and to the left of the dot so its lighter(160) highlight
        // reads as a shine.
        const qreal radius = outer.width() * 0.2;
        QRadialGradient dot(centre - QPointF(radius / 2, radius / 2), radius * 2);
        dot.setColorAt(0, mark.lighter(160));
        dot.setColorAt(1, mark);
        painter->setPen(Qt::NoPen);
        painter->setBrush(dot);
        painter->drawEllipse(centre, radius, radius);
    }
    painter->restore();
}

// The fill, when asked for, comes first so the frame is painted over its edge pixels.
void SkinStyle::drawFieldFrame(const QStyleOption* option, QPainter* painter, bool fill) const {
    const bool enabled = option->state & State_Enabled;
    painter->save();
    if (fill) painter->fillRect(option->rect, option->palette.brush(QPalette::Base));
    painter->setPen(enabled ? qtColour(scheme_.frame) : qtColour(scheme_.disabledBorder));
    painter->setBrush(Qt::NoBrush);
    painter->drawRect(penRect(option->rect));
    painter->restore();
}

// Enabled comes from the option, not from the widget, so a caller can grey one button of a control
// by clearing State_Enabled in a copied option.
void SkinStyle::drawSmallButton(const QRect& rect, const QStyleOption* option, bool hot,
                                bool pressed, Qt::ArrowType arrow, QPainter* painter) const {
    const bool enabled = option->state & State_Enabled;
    const QRectF outer = penRect(rect);
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    if (!enabled) {
        painter->setPen(qtColour(scheme_.disabledBorder));
        painter->setBrush(qtColour(scheme_.disabledFace));
    } else {
        painter->setPen(qtColour(scheme_.dropBorder));
        // Pressed wins over hot.
        if (pressed) {
            painter->setBrush(
                vertical(outer, qtColour(scheme_.dropPressedTop), qtColour(scheme_.dropPressedBottom)));
        } else if (hot) {
            painter->setBrush(vertical(outer, qtColour(scheme_.dropHotTop), qtColour(scheme_.dropHotBottom)));
        } else {
            painter->setBrush(vertical(outer, qtColour(scheme_.dropTop), qtColour(scheme_.dropBottom)));
        }
    }
    painter->drawRoundedRect(outer, 2, 2);
    drawChevron(painter, outer, arrow,
                qtColour(enabled ? scheme_.dropArrow : scheme_.disabledText));
    painter->restore();
}

void SkinStyle::drawPrimitive(PrimitiveElement element, const QStyleOption* option,
                              QPainter* painter, const QWidget* widget) const {
    // Each handled element returns at once; anything else falls through to the base style.
    switch (element) {
        case PE_PanelButtonCommand: drawPushButtonPanel(option, painter, false); return;
        // Painting nothing here is deliberate: a separate frame would also move the button's
        // content.
        case PE_FrameDefaultButton: return;  // the glow shows the default button
        case PE_IndicatorCheckBox: drawCheckIndicator(option, painter); return;
        case PE_IndicatorRadioButton: drawRadioIndicator(option, painter); return;
        case PE_FrameLineEdit: drawFieldFrame(option, painter, false); return;
        // A frame line width of zero marks a frameless edit, which gets only the Base fill and no
        // border.
        case PE_PanelLineEdit:
            if (const auto* panel = qstyleoption_cast<const QStyleOptionFrame*>(option);
                panel != nullptr && panel->lineWidth > 0) {
                drawFieldFrame(option, painter, true);
            } else {
                painter->fillRect(option->rect, option->palette.brush(QPalette::Base));
            }
            return;
        case PE_FrameGroupBox: {
            painter->save();
            painter->setRenderHint(QPainter::Antialiasing);
            painter->setPen(qtColour(scheme_.groupFrame));
            painter->setBrush(Qt::NoBrush);
            painter->drawRoundedRect(penRect(option->rect), 3, 3);
            painter->restore();
            return;
        }
        default: break;
    }
    QProxyStyle::drawPrimitive(element, option, painter, widget);
}

void SkinStyle::drawControl(ControlElement element, const QStyleOption* option, QPainter* painter,
                            const QWidget* widget) const {
    // Flat buttons and options of another type fall through to the base style unchanged.
    if (element == CE_PushButtonBevel) {
        if (const auto* button = qstyleoption_cast<const QStyleOptionButton*>(option);
            button != nullptr && !(button->features & QStyleOptionButton::Flat)) {
            drawPushButtonPanel(option, painter,
                                button->features & QStyleOptionButton::DefaultButton);
            if (button->features & QStyleOptionButton::HasMenu) {
                QStyleOptionButton arrow = *button;
                const int size = 8;
                // The menu arrow is an 8-pixel square whose right edge stands 6 pixels inside the
                // button's right edge, centred vertically.
                arrow.rect = QRect(button->rect.right() - size - 6,
                                   button->rect.center().y() - size / 2, size, size);
                // Going through proxy() lets whatever style wraps this one draw the arrow.
                proxy()->drawPrimitive(PE_IndicatorArrowDown, &arrow, painter, widget);
            }
            return;
        }
    }
    // The list popup gets the same 1-pixel frame as the edit fields instead of the base style's
    // frame.
    if (element == CE_ShapedFrame && isDropDownPopup(widget)) {
        drawFieldFrame(option, painter, false);
        return;
    }
    QProxyStyle::drawControl(element, option, painter, widget);
}

void SkinStyle::drawComplexControl(ComplexControl control, const QStyleOptionComplex* option,
                                   QPainter* painter, const QWidget* widget) const {
    if (control == CC_ComboBox) {
        if (const auto* combo = qstyleoption_cast<const QStyleOptionComboBox*>(option)) {
            drawFieldFrame(option, painter, true);
            const QRect arrowRect = proxy()->subControlRect(CC_ComboBox, combo, SC_ComboBoxArrow, widget);
            // The arrow looks pressed only while it is the active sub-control under a mouse press,
            // or while the popup is open, which the state marks as State_On.
            const bool pressed = (combo->activeSubControls & SC_ComboBoxArrow) &&
                                 (combo->state & State_Sunken);
            const bool hot = combo->state & State_MouseOver;
            drawSmallButton(arrowRect, option, hot, pressed || (combo->state & State_On),
                            Qt::DownArrow, painter);
            // This draws the highlight and sets the pen but does not restore them, so the text
            // QComboBox paints afterwards takes the highlighted text colour.
            if ((combo->state & State_HasFocus) && !combo->editable) {
                // The chosen entry shows selected while the list has the focus;
                // the label that QComboBox draws next takes the pen set here.
                const QRect field = proxy()->subControlRect(CC_ComboBox, combo, SC_ComboBoxEditField, widget);
                painter->fillRect(field, combo->palette.brush(QPalette::Highlight));
                painter->setPen(combo->palette.color(QPalette::HighlightedText));
            }
            return;
        }
    }
    if (control == CC_SpinBox) {
        if (const auto* spin = qstyleoption_cast<const QStyleOptionSpinBox*>(option)) {
            // Without a frame the spin box's background is left to the base style and widget.
            if (spin->frame) drawFieldFrame(option, painter, true);
            const bool hot = spin->state & State_MouseOver;
            const bool sunken = spin->state & State_Sunken;
            struct Half {
                SubControl part;
                QAbstractSpinBox::StepEnabledFlag step;
                Qt::ArrowType arrow;
            };
            // The up and down halves share one drawing path and differ only in the sub-control,
            // the step flag and the arrow direction.
            for (const Half half : {Half{SC_SpinBoxUp, QAbstractSpinBox::StepUpEnabled, Qt::UpArrow},
                                    Half{SC_SpinBoxDown, QAbstractSpinBox::StepDownEnabled, Qt::DownArrow}}) {
                // A half missing from subControls is skipped, so an option asking for one half
                // paints only that half.
                if (!(spin->subControls & half.part)) continue;
                QStyleOption button = *option;
                // A step that cannot go further greys only its own half, through the copied
                // option.
                if (!(spin->stepEnabled & half.step)) button.state &= ~State_Enabled;
                // Hot and sunken apply only to the half that is active, so hovering one half
                // leaves the other plain.
                const bool active = spin->activeSubControls & half.part;
                drawSmallButton(proxy()->subControlRect(CC_SpinBox, spin, half.part, widget), &button,
                                hot && active, sunken && active, half.arrow, painter);
            }
            return;
        }
    }
    QProxyStyle::drawComplexControl(control, option, painter, widget);
}

int SkinStyle::pixelMetric(PixelMetric metric, const QStyleOption* option,
                           const QWidget* widget) const {
    switch (metric) {
        // XP buttons keep their label in place when pressed and show the default
        // button by its glow, not by an extra frame.
        case PM_ButtonShiftHorizontal:
        case PM_ButtonShiftVertical:
        // Zero shift keeps the label in place when pressed, and a zero default indicator leaves no
        // room for an extra frame, since the glow shows the default button.
        case PM_ButtonDefaultIndicator: return 0;
        case PM_IndicatorWidth:
        case PM_IndicatorHeight:
        case PM_ExclusiveIndicatorWidth:
        // 13 pixels on both indicator kinds is also the size the tick and the radio dot are laid
        // out for.
        case PM_ExclusiveIndicatorHeight: return 13;
        default: return QProxyStyle::pixelMetric(metric, option, widget);
    }
}

int SkinStyle::styleHint(StyleHint hint, const QStyleOption* option, const QWidget* widget,
                         QStyleHintReturn* returnData) const {
    // The colour goes back as its QRgb value cast to int, the form this hint uses.
    if (hint == SH_GroupBox_TextLabelColor) return static_cast<int>(qtColour(scheme_.groupText).rgba());
    return QProxyStyle::styleHint(hint, option, widget, returnData);
}

}  // namespace c3ws::ui::qt
