/*
 * Checks the progress bar both by the position it reports and by the pixels it paints. makeBar
 * builds a widget with known colours and a 100-pixel interior, paint renders it into an image at a
 * given scale, and expectPainted compares that image with an expected fill. The table of cases
 * goes through this path at scales 1 and 2, while the last test changes the range of a bar that
 * already has a position.
 */
#include "FlatProgressBar.h"

#include "PixelProbe.h"

#include <QImage>
#include <QPalette>

#include <gtest/gtest.h>

#include <climits>
#include <memory>

namespace {

const QColor border(192, 192, 192);
const QColor bar(40, 90, 200);
const QColor base(255, 255, 255);

// 100 pixels inside the border, so the filled width is a percentage.
constexpr int innerWidth = 100;
constexpr int height = 10;

struct BarCase {
    const char *name;
    int min;
    int max;
    int position;
    int expectedPosition;
    int expectedFill;
};

class FlatProgressBarPaint : public ::testing::TestWithParam<BarCase> {};

QImage paint(FlatProgressBar &widget, int scale)
{
    // The image holds scale times the widget's size and is told that ratio, so the widget still
    // paints in its own coordinates: 102 x 10 at scale 2 gives 204 x 20 device pixels.
    QImage image(widget.size() * scale, QImage::Format_ARGB32);
    image.setDevicePixelRatio(scale);
    // The bar uses no magenta, so a pixel it leaves unpainted stays recognisable.
    image.fill(Qt::magenta);
    widget.render(&image);
    return image;
}

// The widget has no parent, so the caller must delete it; the tests hold it in a unique_ptr.
FlatProgressBar *makeBar()
{
    auto *widget = new FlatProgressBar;
    widget->resize(innerWidth + 2, height);
    widget->setBorderColor(border);
    widget->setBarColor(bar);
    QPalette palette = widget->palette();
    palette.setColor(QPalette::Base, base);
    widget->setPalette(palette);
    return widget;
}

// The middle row: border, `fill` bar pixels, base up to the far border; and a
// border line of exactly `scale` device pixels on all four sides.
void expectPainted(const QImage &image, int scale, int fill)
{
    const int w = image.width();
    const int h = image.height();
    const int row = h / 2;
    EXPECT_EQ(PixelProbe::count(image, QRect(0, row, scale, 1), border, 0), scale) << "left border";
    EXPECT_EQ(PixelProbe::count(image, QRect(w - scale, row, scale, 1), border, 0), scale) << "right border";
    EXPECT_EQ(PixelProbe::count(image, QRect(0, 0, w, scale), border, 0), w * scale) << "top border";
    EXPECT_EQ(PixelProbe::count(image, QRect(0, h - scale, w, scale), border, 0), w * scale) << "bottom border";
    // At scale 2 with a fill of 42, bar pixels start at x = 2 and run for 84, then base pixels
    // start at x = 86 and run for 116, up to the border at x = 202.
    EXPECT_EQ(PixelProbe::count(image, QRect(scale, row, fill * scale, 1), bar, 0), fill * scale) << "filled part";
    const int rest = innerWidth - fill;
    EXPECT_EQ(PixelProbe::count(image, QRect(scale * (1 + fill), row, rest * scale, 1), base, 0), rest * scale)
        << "empty part";
    EXPECT_FALSE(image.pixelColor(scale, scale) == Qt::magenta) << "the whole widget is painted";
}

TEST_P(FlatProgressBarPaint, ClampsAndFillsInProportion)
{
    const BarCase &c = GetParam();
    std::unique_ptr<FlatProgressBar> widget(makeBar());
    widget->setRange(c.min, c.max);
    widget->setPosition(c.position);
    EXPECT_EQ(widget->position(), c.expectedPosition);
    for (int scale : {1, 2}) {
        SCOPED_TRACE(testing::Message() << "scale " << scale);
        expectPainted(paint(*widget, scale), scale, c.expectedFill);
    }
}

// OffsetRange is 5 of 10 steps, so 50. ReversedRange becomes 10 to 20, where 12 is 2 of 10 steps,
// so 20. The two cases near the int limits need arithmetic wider than int.
INSTANTIATE_TEST_SUITE_P(
    Cases, FlatProgressBarPaint,
    ::testing::Values(BarCase{"Inside", 0, 100, 42, 42, 42}, BarCase{"Full", 0, 100, 100, 100, 100},
                      BarCase{"AboveClamps", 0, 100, 150, 100, 100}, BarCase{"BelowClamps", 0, 100, -5, 0, 0},
                      BarCase{"OffsetRange", 10, 20, 15, 15, 50}, BarCase{"ReversedRange", 20, 10, 12, 12, 20},
                      BarCase{"EmptyRange", 7, 7, 9, 7, 0}, BarCase{"WholeIntRange", INT_MIN, INT_MAX, 0, 0, 50},
                      BarCase{"NearIntMax", 0, INT_MAX, INT_MAX / 4, INT_MAX / 4, 25}),
    [](const auto &info) { return std::string(info.param.name); });

TEST(FlatProgressBar, NarrowingTheRangeClampsThePosition)
{
    std::unique_ptr<FlatProgressBar> widget(makeBar());
    widget->setRange(0, 100);
    widget->setPosition(80);
    widget->setRange(0, 50);
    EXPECT_EQ(widget->position(), 50);
    expectPainted(paint(*widget, 1), 1, 100);
    // The position left at 50 is now below the minimum, so it is raised to 60, where the fill is
    // empty.
    widget->setRange(60, 90);
    EXPECT_EQ(widget->position(), 60);
    expectPainted(paint(*widget, 1), 1, 0);
}

}  // namespace
