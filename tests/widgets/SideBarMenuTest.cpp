/*
 * Checks the layout and painting of a menu with a side bar. The fixture fills a menu, sets its
 * bar, pops it up and grabs it once, so its tests compare geometry asked of the menu with pixels
 * of that one image. They cover the room left for the bar, its gradient, its caption and the
 * fading separator. The last test builds its own menu with a longer caption to check the height.
 */
#include "SideBarMenu.h"

#include "PixelProbe.h"

#include <QAction>
#include <QImage>
#include <QStyle>

#include <gtest/gtest.h>

#include <memory>

namespace {

const QColor barTop(20, 40, 120);
const QColor barBottom(110, 160, 230);
// Its red of 255 is far from the bar's 20 to 110, so even a tolerance of 40 does not take the
// gradient for caption.
const QColor captionColor(255, 220, 0);
constexpr int barWidth = 20;
constexpr int spacing = 4;

void addItems(QMenu &menu)
{
    menu.addAction(QStringLiteral("Add File"));
    menu.addAction(QStringLiteral("Delete File"));
    menu.addAction(QStringLiteral("Clear All"));
    menu.addSeparator();
    menu.addAction(QStringLiteral("Convert"));
}

class SideBarMenuTest : public ::testing::Test {
protected:
    // The bar is set before the popup, and the grab comes last, so that the image shows the
    // finished layout.
    void SetUp() override
    {
        addItems(menu);
        QFont font = menu.font();
        font.setBold(true);
        font.setPixelSize(13);
        menu.setSideBar(QStringLiteral("Actions..."), font, captionColor, barTop, barBottom, barWidth, spacing);
        menu.popup(QPoint(10, 10));
        image = menu.grab().toImage();
    }

    SideBarMenu menu;
    QImage image;
};

TEST_F(SideBarMenuTest, ItemsStartRightOfTheBarAndItsSpacing)
{
    // QRect::right() is the last column inside the rectangle, hence the 1 to reach the first
    // column after it.
    const int barEnd = menu.sideBarRect().right() + 1;
    for (QAction *action : menu.actions()) {
        EXPECT_GE(menu.actionGeometry(action).left(), barEnd + spacing) << action->text().toStdString();
    }
    QMenu plain;
    addItems(plain);
    // A plain menu with the same items gives the reference width, so the difference must be
    // exactly the bar and its gap: 20 + 4 = 24 pixels.
    EXPECT_EQ(menu.sizeHint().width(), plain.sizeHint().width() + barWidth + spacing);
}

TEST_F(SideBarMenuTest, PaintsTheGradientBarDownTheLeftEdge)
{
    const QRect bar = menu.sideBarRect();
    ASSERT_EQ(bar.width(), barWidth);
    ASSERT_GT(bar.height(), menu.height() - 10);
    // The first column carries no caption: the gradient alone, top to bottom.
    EXPECT_TRUE(PixelProbe::near(image.pixelColor(bar.left(), bar.top()), barTop));
    EXPECT_TRUE(PixelProbe::near(image.pixelColor(bar.left(), bar.bottom()), barBottom));
    // Halfway down, blue must lie strictly between 120 and 230, which a bar in either end colour
    // alone would not meet.
    const QColor middle = image.pixelColor(bar.left(), bar.center().y());
    EXPECT_GT(middle.blue(), barTop.blue());
    EXPECT_LT(middle.blue(), barBottom.blue());
}

TEST_F(SideBarMenuTest, PaintsTheCaptionUpwardsFromTheBottomOfTheBar)
{
    const QRect bar = menu.sideBarRect();
    // The wide tolerance also takes in letter edges that are slightly blended with the bar.
    const QRect caption = PixelProbe::bounds(image, bar, captionColor, 40);
    ASSERT_FALSE(caption.isEmpty()) << "no caption pixels in the bar";
    EXPECT_GT(caption.height(), 2 * caption.width()) << "the caption runs along the bar";
    EXPECT_GT(caption.height(), 40);
    EXPECT_LE(bar.bottom() - caption.bottom(), 12) << "it starts at the bottom";
    EXPECT_TRUE(PixelProbe::bounds(image, QRect(bar.right() + 1, 0, 8, image.height()), captionColor, 0).isEmpty())
        << "nothing of it outside the bar";
}

TEST_F(SideBarMenuTest, SeparatorIsOneLineThatFadesAtBothEnds)
{
    // Index 3 follows from addItems, which puts three actions before the separator; a change there
    // must be matched here.
    QAction *separator = menu.actions().at(3);
    ASSERT_TRUE(separator->isSeparator());
    // The style may draw its frame over the ends of an item's rectangle.
    const QRect area = menu.actionGeometry(separator).adjusted(1, 0, -1, 0);
    ASSERT_GE(area.height(), 2);
    // The top row serves as background, which needs the line to lie lower; the height of at least
    // 2 asserted above leaves room for both.
    const QColor background = image.pixelColor(area.left() + 1, area.top());
    const int line = area.center().y();
    for (int y = area.top(); y <= area.bottom(); ++y) {
        if (y != line) {
            EXPECT_EQ(PixelProbe::count(image, QRect(area.left(), y, area.width(), 1), background, 2), area.width())
                << "row " << y << " is plain background";
        }
    }
    const QColor centre = image.pixelColor(area.center().x(), line);
    EXPECT_LT(centre.lightness(), background.lightness() - 20) << "the line shows in the middle";
    // The probes sit two pixels inside the ends, where the line must have all but merged with the
    // background.
    EXPECT_TRUE(PixelProbe::near(image.pixelColor(area.left() + 2, line), background, 4)) << "and fades at the left";
    EXPECT_TRUE(PixelProbe::near(image.pixelColor(area.right() - 2, line), background, 4)) << "and at the right";
}

}  // namespace

namespace {

TEST(SideBarMenu, ShortMenuGrowsToShowTheWholeCaption)
{
    SideBarMenu menu;
    menu.addAction(QStringLiteral("Configure..."));
    menu.addAction(QStringLiteral("Language..."));
    QFont font = menu.font();
    font.setBold(true);
    font.setPixelSize(16);
    const QString caption = QStringLiteral("Lumiq MP3 Encoder");
    menu.setSideBar(caption, font, captionColor, barTop, barBottom, 24, 5);
    menu.popup(QPoint(10, 10));
    const QImage image = menu.grab().toImage();

    const QRect bar = menu.sideBarRect();
    // The caption is turned upright, so its horizontal advance in the font is the height it needs.
    EXPECT_GT(bar.height(), QFontMetrics(font).horizontalAdvance(caption));
    const QRect painted = PixelProbe::bounds(image, bar, captionColor, 40);
    ASSERT_FALSE(painted.isEmpty());
    // The painted extent is checked as well as the bar's height, since a caption placed off centre
    // could still be cut at one end.
    EXPECT_GE(painted.top() - bar.top(), 3) << "room above the caption's last letter";
    EXPECT_GE(bar.bottom() - painted.bottom(), 3) << "and below its first";
}

}  // namespace
