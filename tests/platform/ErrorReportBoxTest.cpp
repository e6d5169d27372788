// The window program's error report: what a handler throws becomes one stop
// box with the application title, and the program goes on.
#include "ErrorReportBox.h"
#include "ErrorReport.h"
#include "RecordingMessageBoxes.h"

#include <QEventLoop>
#include <QTimer>

#include <gtest/gtest.h>

#include <stdexcept>
#include <thread>

namespace {

using platform::MessageButtons;
using platform::MessageIcon;

const QString title = QStringLiteral("Lumiq MP3 Encoder");

TEST(ErrorReportText, AFullStopFollowsALastCharacterThatSortsAfterTheFullStop)
{
    // The last character is compared with the full stop, U+002E. A letter, digit, "?" (U+003F) or
    // ":" (U+003A) sorts after it and gets one added, even where that reads oddly. "!" (U+0021),
    // ")" (U+0029), a blank and the full stop itself do not, and an empty message stays empty.
    const struct {
        QString message;
        QString shown;
    } cases[] = {
        {"Done.", "Done."},
        {"Stop!", "Stop!"},
        {"Disk full", "Disk full."},
        {"", ""},
        {"Really?", "Really?."},
        {"Reason:", "Reason:."},
        {"Code 15", "Code 15."},
        {"(busy)", "(busy)"},
        {"trailing blank ", "trailing blank "},
        {QString::fromUtf8("\xe3\x82\xa8\xe3\x83\xb3\xe3\x82\xb3\xe3\x83\xbc\xe3\x83\x89\xe4\xb8\xad"),
         QString::fromUtf8("\xe3\x82\xa8\xe3\x83\xb3\xe3\x82\xb3\xe3\x83\xbc\xe3\x83\x89\xe4\xb8\xad.")},
    };
    for (const auto &c : cases)
        EXPECT_EQ(platform::errorReportText(c.message), c.shown) << c.message.toStdString();
}

// Installs the box as the error report for one test and puts the previous
// handler back.
class ErrorReportBox : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Clearing the handler is how the current one is obtained; the box is installed right
        // after.
        previous_ = platform::ErrorReport::setHandler({});
        platform::installErrorReportBox(title);
    }
    void TearDown() override { platform::ErrorReport::setHandler(previous_); }

    // Built before SetUp and destroyed after TearDown, so boxes are recorded for as long as the
    // report is installed.
    InstalledRecordingMessageBoxes boxes;

private:
    platform::ErrorReport::Handler previous_;
};

TEST_F(ErrorReportBox, AThrowingHandlerShowsOneStopBoxAndTheLoopGoesOn)
{
    QEventLoop loop;
    bool ranAfter = false;
    // Zero timers fire in the order they were set. The third one can run, and end the loop, only
    // if both throws before it were caught.
    QTimer::singleShot(0, &loop, [] { throw std::runtime_error("Cannot open file \"/tmp/a.wav\". No such file"); });
    QTimer::singleShot(0, &loop, [] { throw std::runtime_error("Encoder busy."); });
    QTimer::singleShot(0, &loop, [&] {
        ranAfter = true;
        loop.quit();
    });
    loop.exec();

    EXPECT_TRUE(ranAfter);
    // The first message gains its full stop at the end, while "Encoder busy." already has one.
    const std::vector<RecordedMessageBox> expected = {
        {"Cannot open file \"/tmp/a.wav\". No such file.", title, MessageIcon::Stop, MessageButtons::Ok, nullptr},
        {"Encoder busy.", title, MessageIcon::Stop, MessageButtons::Ok, nullptr},
    };
    EXPECT_EQ(boxes->boxes(), expected);
}

TEST_F(ErrorReportBox, AReportFromAnotherThreadIsShownLaterOnTheUserInterfaceThread)
{
    // This thread blocks in join, so a report that waited for the box here would hang the test.
    std::thread worker([] { platform::ErrorReport::show(QStringLiteral("Worker failed")); });
    worker.join();  // returns: the worker never waits for the box
    EXPECT_TRUE(boxes->boxes().empty());

    // The worker's report is already queued, so one short run of the loop is enough to show it.
    QEventLoop loop;
    QTimer::singleShot(0, &loop, &QEventLoop::quit);
    loop.exec();

    const std::vector<RecordedMessageBox> expected = {
        {"Worker failed.", title, MessageIcon::Stop, MessageButtons::Ok, nullptr},
    };
    EXPECT_EQ(boxes->boxes(), expected);
}

}  // namespace
