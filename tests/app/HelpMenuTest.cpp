// The Help menu's links: each hands its address to the browser registered
// for ".htm" documents, through the window's URL launcher.

#include "MainWindowFixture.h"
#include "QtPrinters.h"

#include "HtmlOpenCommand.h"
#include "MakerInfo.h"
#include "RecordingProgram.h"
#include "TemporaryDesktop.h"

#include "pvlUrl.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

using ::testing::ElementsAre;
using ::testing::IsEmpty;

namespace {

const auto *const desktop = ::testing::AddGlobalTestEnvironment(new DesktopWithoutBrowser);

class HelpLinks : public MainWindowFixture {
protected:
    // The browser as desktops register it: the quoted placeholder last.
    void registerBrowser(const QString &program) const
    {
        registerHtmlOpenCommand(QLatin1Char('"') + program + QStringLiteral("\" \"%1\""));
    }
};

struct Link {
    const char *item;
    QString address;
};

TEST_F(HelpLinks, EachItemOpensItsAddressInTheRegisteredBrowser)
{
    const Link links[] = {
        {"HomePage1", MakerInfo::homePage},
        {"Wavforge1", MakerInfo::homePage},
        {"SonaroMP3Recorder1", MakerInfo::homePage},
        {"echSupport1", QStringLiteral("mailto:") + MakerInfo::supportMail},
    };
    for (const Link &link : links) {
        // A browser of its own for each item, so each run is told apart.
        const QString name = QString::fromLatin1(link.item);
        const RecordingProgram browser(folderPath() + QStringLiteral("/bin/") + name,
                                       folderPath() + QStringLiteral("/runs/") + name);
        registerBrowser(browser.path());
        click(link.item);
        EXPECT_THAT(browser.waitForRecords(1), ElementsAre(QStringList{link.address})) << link.item;
    }
    EXPECT_THAT(shownBoxes(), IsEmpty());
}

TEST_F(HelpLinks, NoRegisteredBrowserDoesNothingAndABrowserThatCannotStartIsReported)
{
    click("HomePage1");
    EXPECT_THAT(shownBoxes(), IsEmpty());

    registerBrowser(folderPath() + QStringLiteral("/no-such-browser"));
    click("echSupport1");
    ASSERT_EQ(shownBoxes().size(), 1u);
    EXPECT_EQ(shownBoxes()[0].text, QStringLiteral("Couldn't launch default browser."));
    EXPECT_EQ(shownBoxes()[0].icon, platform::MessageIcon::Stop);
    EXPECT_EQ(window->url().Url(), QStringLiteral("mailto:") + MakerInfo::supportMail);
}

}  // namespace
