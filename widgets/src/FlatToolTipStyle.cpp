/*
 * Draws tool tip panels as a flat fill inside a one-pixel border and hands other primitives,
 * metrics and hints to the wrapped style. QProxyStyle takes ownership of that base style.
 */
#include "FlatToolTipStyle.h"

#include <QPainter>
#include <QStyleOption>

FlatToolTipStyle::FlatToolTipStyle(QStyle *base, QColor border) : QProxyStyle(base), border_(border)
{}

void FlatToolTipStyle::drawPrimitive(PrimitiveElement element, const QStyleOption *option, QPainter *painter,
                                     const QWidget *widget) const
{
    if (element != PE_PanelTipLabel) {
        QProxyStyle::drawPrimitive(element, option, painter, widget);
        return;
    }
    // Filled rectangles, so the border is one pixel at any scale factor.
    painter->fillRect(option->rect, border_);
    // The second fill leaves only the outermost pixel of the first visible: a 100 x 20 panel gets
    // a 98 x 18 fill.
    painter->fillRect(option->rect.adjusted(1, 1, -1, -1), option->palette.toolTipBase());
}

int FlatToolTipStyle::pixelMetric(PixelMetric metric, const QStyleOption *option, const QWidget *widget) const
{
    // The label keeps this much room between border and text.
    if (metric == PM_ToolTipLabelFrameWidth) {
        return 3;
    }
    return QProxyStyle::pixelMetric(metric, option, widget);
}

int FlatToolTipStyle::styleHint(StyleHint hint, const QStyleOption *option, const QWidget *widget,
                                QStyleHintReturn *returnData) const
{
    if (hint == SH_ToolTipLabel_Opacity) {
        // 255 is fully opaque, so nothing behind the tip shows through.
        return 255;
    }
    return QProxyStyle::styleHint(hint, option, widget, returnData);
}
