// The about box: its texts and layout, shown beside the main window by
// "About" and hidden by "Ok".

#include "MainWindowFixture.h"
#include "QtPrinters.h"

#include "MakerInfo.h"
#include "aboutwnd.h"

#include <QAction>
#include <QFrame>
#include <QLabel>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

namespace {

class AboutBox : public MainWindowFixture {
protected:
    Tabout about;
};

TEST_F(AboutBox, TextsAndPlacesAsTheFormSays)
{
    struct Expected {
        const char *name;
        QString text;
        QPoint at;
    };
    const Expected labels[] = {
        {"Label1", QStringLiteral("Lumiq MP3 Encoder 1.30"), {64, 16}},
        {"Label2", QStringLiteral("WAV to MP3 converter for Windows"), {64, 32}},
        {"Label3", QStringLiteral("Build: 180103"), {64, 48}},
        {"Label4", MakerInfo::copyright, {16, 8}},
        {"Label5", QStringLiteral("Home Page: ") + MakerInfo::homePage, {16, 32}},
        {"Label6", QStringLiteral("E-mail: ") + MakerInfo::supportMail, {16, 56}},
    };
    for (const Expected &expected : labels) {
        auto *label = about.findChild<QLabel *>(QLatin1String(expected.name));
        ASSERT_NE(label, nullptr) << expected.name;
        EXPECT_EQ(label->text(), expected.text) << expected.name;
        EXPECT_EQ(label->pos(), expected.at) << expected.name;
        // Nothing is clipped in the desktop font.
        EXPECT_GE(label->width(), label->sizeHint().width()) << expected.name;
    }
    // The maker's lines sit in the panel, the program's beside the picture.
    EXPECT_EQ(about.homePageLabel->parentWidget(), about.makerPanel);
    EXPECT_EQ(about.productLabel->parentWidget(), &about);
    EXPECT_EQ(about.makerPanel->geometry(), QRect(8, 72, 273, 81));
    EXPECT_EQ(about.picture->geometry(), QRect(8, 16, 32, 32));
    EXPECT_FALSE(about.picture->pixmap().isNull());
    EXPECT_EQ(about.okButton->text(), QStringLiteral("Ok"));
    EXPECT_EQ(about.okButton->geometry(), QRect(112, 160, 75, 25));
    EXPECT_EQ(about.windowTitle(), QStringLiteral("About Lumiq MP3 Encoder"));
    EXPECT_EQ(about.pos(), QPoint(359, 285));
    // A sizeable border.
    EXPECT_NE(about.minimumSize(), about.maximumSize());
    EXPECT_TRUE(MakerInfo::homePage.startsWith(QStringLiteral("https://")));
}

TEST_F(AboutBox, AboutShowsItBesideTheWindowAndOkHidesIt)
{
    EXPECT_FALSE(about.isVisible());
    click("About1");
    ASSERT_TRUE(about.isVisible());
    EXPECT_FALSE(about.isModal());
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);

    // The main window keeps taking commands while the box is open.
    click("AddFile2");
    EXPECT_EQ(dialogShown, 1);
    // A second "About" while it is open keeps the one box.
    click("About1");
    EXPECT_TRUE(about.isVisible());

    QTest::mouseClick(about.okButton, Qt::LeftButton);
    EXPECT_FALSE(about.isVisible());
    click("About1");
    EXPECT_TRUE(about.isVisible());
    EXPECT_EQ(about.productLabel->text(), QStringLiteral("Lumiq MP3 Encoder 1.30"));
}

}  // namespace
