// The component driving the real encoder library from the program folder.

#include "GogoTea.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>
#include <mpg123.h>

#include <cmath>
#include <numbers>
#include <string>
#include <vector>

namespace {

constexpr int Rate = 44100;
constexpr int Channels = 2;

void putLe(QByteArray &bytes, uint32_t value, int size)
{
    for (int i = 0; i < size; ++i)
        bytes.append(char((value >> (8 * i)) & 0xFF));
}

// A 16-bit stereo WAV file with a 440 Hz tone.
QByteArray toneWav(int frames)
{
    QByteArray data;
    for (int frame = 0; frame < frames; ++frame) {
        const double value = 0.5 * std::sin(2 * std::numbers::pi * 440.0 * frame / Rate);
        for (int channel = 0; channel < Channels; ++channel)
            putLe(data, uint32_t(int16_t(value * 32767)), 2);
    }
    QByteArray wav("RIFF");
    putLe(wav, uint32_t(36 + data.size()), 4);
    wav.append("WAVEfmt ");
    putLe(wav, 16, 4);
    putLe(wav, 1, 2);
    putLe(wav, Channels, 2);
    putLe(wav, Rate, 4);
    putLe(wav, Rate * Channels * 2, 4);
    putLe(wav, Channels * 2, 2);
    putLe(wav, 16, 2);
    wav.append("data");
    putLe(wav, uint32_t(data.size()), 4);
    return wav + data;
}

// Sample frames per channel that libmpg123 decodes from `path`, or -1.
long decodedFrames(const QString &path)
{
    int error = MPG123_OK;
    mpg123_handle *decoder = mpg123_new(nullptr, &error);
    if (!decoder)
        return -1;
    long frames = -1;
    if (mpg123_open(decoder, QFile::encodeName(path).constData()) == MPG123_OK) {
        std::vector<unsigned char> buffer(65536);
        size_t done = 0;
        long bytes = 0;
        int result;
        while ((result = mpg123_read(decoder, buffer.data(), buffer.size(), &done)) == MPG123_OK
               || result == MPG123_NEW_FORMAT)
            bytes += long(done);
        bytes += long(done);
        long rate = 0;
        int channels = 0;
        int encoding = 0;
        if (result == MPG123_DONE && mpg123_getformat(decoder, &rate, &channels, &encoding) == MPG123_OK
            && rate == Rate && channels == Channels)
            frames = bytes / (channels * mpg123_encsize(encoding));
        mpg123_close(decoder);
    }
    mpg123_delete(decoder);
    return frames;
}

TEST(GogoTeaEndToEnd, EncodesAWavFileThroughTheRealLibrary)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QString source = folder.filePath(QStringLiteral("tone.wav"));
    const QString destination = folder.filePath(QStringLiteral("tone.mp3"));
    QFile wav(source);
    ASSERT_TRUE(wav.open(QIODevice::WriteOnly));
    wav.write(toneWav(Rate));
    wav.close();

    TGogoTea gogo;
    std::vector<std::pair<int, int>> progress;
    std::vector<bool> finishes;
    std::vector<int> errors;
    gogo.OnProgress = [&](TGogoTea *, int now, int all) { progress.emplace_back(now, all); };
    gogo.OnError = [&](TGogoTea *, int code) { errors.push_back(code); };
    gogo.OnFinish = [&](TGogoTea *, bool aborted) { finishes.push_back(aborted); };
    gogo.SetPriority(ThreadPriorities::tpNormal);  // where allowed: idle starves on a busy machine
    gogo.SetFrequency(10);
    gogo.SetSourceFile(source);
    gogo.SetDestinationFile(destination);
    gogo.StartEncode();

    const QDeadlineTimer guard(60000);
    while (finishes.empty() && !guard.hasExpired())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);

    ASSERT_EQ(finishes, std::vector<bool>{false});
    EXPECT_TRUE(errors.empty());
    EXPECT_EQ(gogo.EncodeResult(), 0);
    const int total = gogo.AllFrames();
    ASSERT_GT(total, 0);
    ASSERT_GE(progress.size(), 2u);
    EXPECT_EQ(progress.front(), std::make_pair(0, total));
    EXPECT_EQ(progress.back(), std::make_pair(total, total));
    for (size_t i = 1; i < progress.size(); ++i) {
        EXPECT_LT(progress[i - 1].first, progress[i].first);
        EXPECT_EQ(progress[i].second, total);
    }

    ASSERT_TRUE(QFile::exists(destination));
    const long frames = decodedFrames(destination);
    // Within a frame of the second that went in.
    EXPECT_NEAR(double(frames), double(Rate), 1152.0 * 2);
}

}  // namespace
