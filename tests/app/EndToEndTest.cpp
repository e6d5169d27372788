// One batch through the real encoder library: three WAV files added,
// converted, and the MP3 files decoded again.

#include "MainWindowFixture.h"
#include "QtPrinters.h"

#include "GogoTea.h"
#include "Mp3Decoder.h"

#include <QFile>
#include <QTreeWidget>

#include <gtest/gtest.h>

namespace {

using EndToEnd = MainWindowFixture;

TEST_F(EndToEnd, ThreeFilesBecomeThreeMp3FilesOfTheirTone)
{
    constexpr int rate = 44100;
    const std::pair<const char *, double> tones[] = {{"low.wav", 330.0}, {"mid.wav", 550.0}, {"high.wav", 880.0}};
    const int64_t frames[] = {rate, rate * 3 / 2, rate / 2};
    for (int i = 0; i < 3; ++i)
        chosen << file(QString::fromLatin1(tones[i].first),
                       gogotest::toneWav({2, rate, 16}, frames[i], tones[i].second));
    click("ToolButton1");
    // The form's idle priority starves the worker on a busy machine.
    window->gogo().SetPriority(ThreadPriorities::tpNormal);
    click("ToolButton4");

    ASSERT_TRUE(waitUntil([&] { return panel(0) == u"Conversion compleate"; })) << panel(0).toStdString();
    EXPECT_EQ(panel(1), QString());
    EXPECT_EQ(progress(), 0);
    EXPECT_EQ(files().topLevelItemCount(), 0);
    EXPECT_TRUE(shownBoxes().empty());

    for (int i = 0; i < 3; ++i) {
        QString mp3 = chosen[i];
        mp3.replace(QStringLiteral(".wav"), QStringLiteral(".mp3"));
        ASSERT_TRUE(QFile::exists(mp3)) << mp3.toStdString();
        const gogotest::DecodedAudio audio = gogotest::decodeMp3(gogotest::readFile(mp3.toStdString()));
        EXPECT_EQ(audio.rate, rate);
        EXPECT_EQ(audio.channels, 2);
        EXPECT_NEAR(double(audio.frames()), double(frames[i]), 1152.0) << tones[i].first;
        EXPECT_GT(gogotest::toneShare(audio.channel(0), rate, tones[i].second), 0.9) << tones[i].first;
    }
}

}  // namespace
