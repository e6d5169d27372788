/*
 * Checks that installed tool tips use the given font and a flat one-pixel border, even over a
 * platform style that draws its own thick frame. FramedTipStyle plays that platform style and must
 * be set before install, which wraps the style in force at that moment. The test then shows a real
 * tip, finds its window, grabs it and inspects the pixels.
 */
#include "FlatToolTips.h"

#include "PixelProbe.h"

#include <QApplication>
#include <QImage>
#include <QPainter>
#include <QProxyStyle>
#include <QStyleOption>
#include <QToolTip>
#include <QWidget>

#include <gtest/gtest.h>

namespace {

// A platform style with a tool tip frame of its own: thick, dark, magenta.
class FramedTipStyle : public QProxyStyle {
public:
    // Only the tip panel is replaced, by a 3-pixel magenta frame around dark grey. Were it to
    // reach the grab, the checks of fill and lightness would fail.
    void drawPrimitive(PrimitiveElement element, const QStyleOption *option, QPainter *painter,
                       const QWidget *widget) const override
    {
        if (element != PE_PanelTipLabel) {
            QProxyStyle::drawPrimitive(element, option, painter, widget);
            return;
        }
        painter->fillRect(option->rect, Qt::magenta);
        painter->fillRect(option->rect.adjusted(3, 3, -3, -3), Qt::darkGray);
    }
};

QWidget *shownToolTip()
{
    for (QWidget *widget : QApplication::topLevelWidgets()) {
        // QTipLabel is private to Qt, so the tip is found by its class name rather than by a cast.
        if (widget->inherits("QTipLabel") && widget->isVisible()) {
            return widget;
        }
    }
    return nullptr;
}

TEST(FlatToolTips, ShowInTheGivenFontWithAPlainBorderAroundALightFill)
{
    QFont font = QApplication::font();
    font.setPixelSize(11);
    font.setItalic(true);
    QApplication::setStyle(new FramedTipStyle);
    FlatToolTips::install(*qApp, font);
    FlatToolTips::install(*qApp, font);  // a second call changes nothing

    QWidget owner;
    owner.show();
    QToolTip::showText(QPoint(40, 40), QStringLiteral("Add files to list"), &owner);
    QWidget *tip = shownToolTip();
    ASSERT_NE(tip, nullptr);
    EXPECT_EQ(tip->font().pixelSize(), 11);
    EXPECT_TRUE(tip->font().italic());

    const QImage image = tip->grab().toImage();
    const int w = image.width();
    const int h = image.height();
    // Both colours are read from the image, the border at the corner and the fill one pixel
    // diagonally inside, so the counts below need no fixed border colour.
    const QColor border = image.pixelColor(0, 0);
    const QColor fill = image.pixelColor(1, 1);
    EXPECT_EQ(fill, QToolTip::palette().color(QPalette::ToolTipBase));
    EXPECT_GT(fill.lightness(), 230) << "a light fill";
    EXPECT_LT(border.lightness(), fill.lightness() - 60) << "a border that shows against it";
    // One pixel of border all round, square corners, then the fill.
    EXPECT_EQ(PixelProbe::count(image, QRect(0, 0, w, 1), border, 0), w);
    EXPECT_EQ(PixelProbe::count(image, QRect(0, h - 1, w, 1), border, 0), w);
    EXPECT_EQ(PixelProbe::count(image, QRect(0, 0, 1, h), border, 0), h);
    EXPECT_EQ(PixelProbe::count(image, QRect(w - 1, 0, 1, h), border, 0), h);
    // The four lines just inside the border must be fill from end to end; a thicker frame or a
    // rounded inner corner would lower a count.
    EXPECT_EQ(PixelProbe::count(image, QRect(1, 1, w - 2, 1), fill, 0), w - 2);
    EXPECT_EQ(PixelProbe::count(image, QRect(1, h - 2, w - 2, 1), fill, 0), w - 2);
    EXPECT_EQ(PixelProbe::count(image, QRect(1, 1, 1, h - 2), fill, 0), h - 2);
    EXPECT_EQ(PixelProbe::count(image, QRect(w - 2, 1, 1, h - 2), fill, 0), h - 2);
    QToolTip::hideText();
}

}  // namespace
