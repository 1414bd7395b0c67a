// The XP-style skin as a Qt proxy style: it draws push buttons, check boxes,
// radio buttons, group boxes, edit boxes, combo boxes with their drop-down lists
// and spin boxes in the colours of one scheme and hands every other kind to the
// base style unchanged. Installed application-wide, it reaches every window of
// the program: the main window, message boxes and the save dialog alike.
#pragma once

#include <QProxyStyle>

#include "platform/skin_schemes.h"

namespace c3ws::ui::qt {

class SkinStyle final : public QProxyStyle {
public:
    // Takes ownership of base, as every QProxyStyle does. The scheme is one of the
    // constant table's, so it outlives the style.
    SkinStyle(QStyle* base, const skin::Scheme& scheme);

    void polish(QWidget* widget) override;
    void unpolish(QWidget* widget) override;
    using QProxyStyle::polish;
    using QProxyStyle::unpolish;

    void drawPrimitive(PrimitiveElement element, const QStyleOption* option, QPainter* painter,
                       const QWidget* widget) const override;
    void drawControl(ControlElement element, const QStyleOption* option, QPainter* painter,
                     const QWidget* widget) const override;
    void drawComplexControl(ComplexControl control, const QStyleOptionComplex* option,
                            QPainter* painter, const QWidget* widget) const override;
    int pixelMetric(PixelMetric metric, const QStyleOption* option,
                    const QWidget* widget) const override;
    int styleHint(StyleHint hint, const QStyleOption* option, const QWidget* widget,
                  QStyleHintReturn* returnData) const override;

private:
    void drawPushButtonPanel(const QStyleOption* option, QPainter* painter, bool isDefault) const;
    void setIndicatorPenAndBrush(QPainter* painter, const QRectF& outer, bool enabled, bool pressed,
                                 bool darkenWholeFace) const;
    void drawCheckIndicator(const QStyleOption* option, QPainter* painter) const;
    void drawRadioIndicator(const QStyleOption* option, QPainter* painter) const;
    void drawFieldFrame(const QStyleOption* option, QPainter* painter, bool fill) const;
    void drawSmallButton(const QRect& rect, const QStyleOption* option, bool hot, bool pressed,
                         Qt::ArrowType arrow, QPainter* painter) const;

    const skin::Scheme& scheme_;
};

}  // namespace c3ws::ui::qt
