#pragma once

#include <QColor>
#include <QProxyStyle>

// Wraps the application's style and paints only the tool tip panel itself:
// a plain border of one pixel around the palette's tool tip fill.
class FlatToolTipStyle : public QProxyStyle {
    Q_OBJECT

public:
    FlatToolTipStyle(QStyle *base, QColor border);

    void drawPrimitive(PrimitiveElement element, const QStyleOption *option, QPainter *painter,
                       const QWidget *widget = nullptr) const override;
    int pixelMetric(PixelMetric metric, const QStyleOption *option = nullptr,
                    const QWidget *widget = nullptr) const override;
    int styleHint(StyleHint hint, const QStyleOption *option = nullptr, const QWidget *widget = nullptr,
                  QStyleHintReturn *returnData = nullptr) const override;

private:
    QColor border_;
};
