// Without an encoder library to be found, the program shows its error and
// ends before any window is shown.

#include "QtPrinters.h"
#include "RecordingMessageBoxes.h"
#include "Startup.h"
#include "TemporaryHive.h"

#include <QApplication>

#include <gtest/gtest.h>

namespace {

using LoadFailure = TemporaryHive;

TEST_F(LoadFailure, ShowsTheErrorAndEndsBeforeAnyWindow)
{
    InstalledRecordingMessageBoxes boxes;
    const int exitCode = runWavforge(*qApp, {});

    EXPECT_NE(exitCode, 0);
    ASSERT_EQ(boxes->boxes().size(), 1u);
    const RecordedMessageBox &box = boxes->boxes().front();
    EXPECT_EQ(box.text, QStringLiteral("Error loading GOGO.DLL."));
    EXPECT_EQ(box.caption, QStringLiteral("Lumiq MP3 Encoder"));
    EXPECT_EQ(box.icon, platform::MessageIcon::Stop);
    EXPECT_EQ(box.buttons, platform::MessageButtons::Ok);
    for (const QWidget *widget : QApplication::topLevelWidgets())
        EXPECT_FALSE(widget->isVisible()) << widget->metaObject()->className();
    EXPECT_FALSE(QFile::exists(hivePath())) << "no settings were loaded";
}

}  // namespace
