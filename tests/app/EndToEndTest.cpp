// One batch through the real encoder library: three WAV files added,
// converted, and the MP3 files decoded again.

#include "MainWindowFixture.h"
#include "QtPrinters.h"

#include "GogoTea.h"
#include "Mp3Decoder.h"

#include <QFile>
#include <QTreeWidget>

#include <gtest/gtest.h>

#include <sys/stat.h>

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

// A batch where files fail during their encode: the batch goes on, ends as
// ever, and then one box names each failed file with the real cause.
TEST_F(EndToEnd, FailedFilesAreListedWithTheirCauseAfterTheBatch)
{
    const gogotest::Bytes tone = gogotest::toneWav({2, 44100, 16}, 44100, 440.0);
    const QString longName(255, u'x');  // its MP3's name is 4 bytes too long
    chosen << file(QStringLiteral("a.wav"), tone) << file(longName, tone) << file(QStringLiteral("c.wav"), tone);
    const QString protectedMp3 = folderPath() + QStringLiteral("/c.mp3");
    gogotest::writeFile(protectedMp3.toStdString(), {'o', 'l', 'd'});
    ASSERT_EQ(::chmod(QFile::encodeName(protectedMp3).constData(), 0444), 0);
    click("ToolButton1");
    window->gogo().SetPriority(ThreadPriorities::tpNormal);
    click("ToolButton4");

    ASSERT_TRUE(waitUntil([&] { return panel(0) == u"Conversion compleate"; })) << panel(0).toStdString();
    ASSERT_TRUE(waitUntil([&] { return !shownBoxes().empty(); }));
    ASSERT_EQ(shownBoxes().size(), 1u);
    EXPECT_EQ(shownBoxes()[0].caption, QStringLiteral("Error!"));
    EXPECT_EQ(shownBoxes()[0].text,
              QStringLiteral("These files were not converted:\n\n%1/%2: writing the output failed: "
                             "the name is too long for the file system\n%3: cannot create the "
                             "output file: write-protected")
                  .arg(folderPath(), longName, chosen[2]));
    EXPECT_TRUE(QFile::exists(folderPath() + QStringLiteral("/a.mp3")));
    EXPECT_EQ(gogotest::readFile(protectedMp3.toStdString()), (gogotest::Bytes{'o', 'l', 'd'}));
    EXPECT_EQ(QFile::permissions(protectedMp3) & QFileDevice::WriteOwner, 0);
}

}  // namespace
