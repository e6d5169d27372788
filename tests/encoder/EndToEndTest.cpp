// The component driving the real encoder library from the program folder.

#include "GogoTea.h"

#include "Mp3Decoder.h"
#include "WavBuilder.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <vector>

namespace {

// Serves as the sample rate and as the number of samples per channel, which makes the tone one
// second long.
constexpr int Rate = 44100;

// Nothing is scripted here, so the frame total comes from the library and the checks are
// relations: progress starts at 0, rises strictly and ends at the total.
TEST(GogoTeaEndToEnd, EncodesAWavFileThroughTheRealLibrary)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QString source = folder.filePath(QStringLiteral("tone.wav"));
    const QString destination = folder.filePath(QStringLiteral("tone.mp3"));
    gogotest::writeFile(source.toStdString(), gogotest::toneWav({2, Rate, 16}, Rate, 440.0));

    TGogoTea gogo;
    std::vector<std::pair<int, int>> progress;
    std::vector<bool> finishes;
    std::vector<int> errors;
    gogo.OnProgress = [&](TGogoTea *, int now, int all) { progress.emplace_back(now, all); };
    gogo.OnError = [&](TGogoTea *, int code) { errors.push_back(code); };
    gogo.OnFinish = [&](TGogoTea *, bool aborted) { finishes.push_back(aborted); };
    gogo.SetPriority(ThreadPriorities::tpNormal);  // where allowed: idle starves on a busy machine
    // A second of sound is about 38 MP3 frames of 1152 samples, so an interval of 10 yields
    // notices between the first and the last.
    gogo.SetFrequency(10);
    gogo.SetSourceFile(source);
    gogo.SetDestinationFile(destination);
    gogo.StartEncode();

    const QDeadlineTimer guard(60000);
    while (finishes.empty() && !guard.hasExpired())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);

    // Also fails when the 60 seconds ran out, since the list is then empty.
    ASSERT_EQ(finishes, std::vector<bool>{false});
    EXPECT_TRUE(errors.empty());
    EXPECT_EQ(gogo.EncodeResult(), 0);
    const int total = gogo.AllFrames();
    ASSERT_GT(total, 0);
    // Makes front() and back() valid and two separate notices.
    ASSERT_GE(progress.size(), 2u);
    EXPECT_EQ(progress.front(), std::make_pair(0, total));
    EXPECT_EQ(progress.back(), std::make_pair(total, total));
    for (size_t i = 1; i < progress.size(); ++i) {
        EXPECT_LT(progress[i - 1].first, progress[i].first);
        EXPECT_EQ(progress[i].second, total);
    }

    ASSERT_TRUE(QFile::exists(destination));
    // MP3 is lossy, so the samples cannot be compared one by one: the length may differ by one
    // frame, and the 440 Hz tone must dominate the first channel.
    const gogotest::DecodedAudio audio = gogotest::decodeMp3(gogotest::readFile(destination.toStdString()));
    EXPECT_EQ(audio.rate, Rate);
    EXPECT_EQ(audio.channels, 2);
    // Gapless decoding gives back the second that went in.
    EXPECT_NEAR(double(audio.frames()), double(Rate), 1152.0);
    EXPECT_GT(gogotest::toneShare(audio.channel(0), audio.rate, 440.0), 0.9);
}

}  // namespace
