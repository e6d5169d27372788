#include "pvlUrl.h"

#include "QtPrinters.h"
#include "RecordingProgram.h"
#include "TemporaryDesktop.h"
#include "TemporaryHive.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

using ::testing::ElementsAre;

namespace {

// The desktop's default browser: a recording program at a path with blanks,
// registered as the text/html default in mimeapps.list. Its Exec line has a
// literal "%1" ("%%1") before the address's field code.
class BrowserDesktop : public TemporaryDesktop {
public:
    const RecordingProgram &browser() const { return *browser_; }

    void SetUp() override
    {
        browser_.emplace(folder() + QStringLiteral("/dir with blank/fake browser"),
                         folder() + QStringLiteral("/records"));
        const QString exec =
            QLatin1Char('"') + browser_->path() + QStringLiteral("\" --label=%%1 --new-window %u --after");
        install({{QStringLiteral("fakebrowser.desktop"), exec}}, QStringLiteral("fakebrowser.desktop"));
    }

private:
    std::optional<RecordingProgram> browser_;
};
auto *const desktop = static_cast<BrowserDesktop *>(::testing::AddGlobalTestEnvironment(new BrowserDesktop));

class UrlDesktopDefault : public TemporaryHive {};

TEST_F(UrlDesktopDefault, WithNothingInTheHiveTheDesktopsDefaultBrowserGetsTheAddress)
{
    TpvlUrl url;
    url.SetUrl(QStringLiteral("mailto:support@example.org"));
    url.OpenInBrowser();
    EXPECT_THAT(desktop->browser().waitForRecords(1),
                ElementsAre(QStringList{"--label=%1", "--new-window", "mailto:support@example.org"}));
}

}  // namespace
