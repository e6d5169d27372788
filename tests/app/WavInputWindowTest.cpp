// The window and the WAVs themselves: rows for files past 4 GiB (sparse,
// so nothing that big is written) and for RF64, and names that hold any
// bytes at all, from the list through the batch to the MP3 beside them.

#include "MainWindowFixture.h"
#include "QtPrinters.h"

#include "FileListView.h"
#include "FileNames.h"
#include "GogoTea.h"
#include "Mp3Decoder.h"
#include "OddNames.h"
#include "WavSources.h"
#include "WavSummary.h"

#include <QFile>
#include <QTreeWidget>
#include <QUrl>

#include <gtest/gtest.h>

#include <filesystem>

namespace {

using WavInputWindow = MainWindowFixture;

using platform::FileNames::fromNative;
using platform::FileNames::toNative;

const gogotest::SampleCoding kCd{};
constexpr uint64_t kHugeData = (uint64_t{1} << 32) + 0x18244F00;  // 4,700,000,000 bytes

// Length: 4,700,000,000 bytes at 176,400 a second are 26,643.99 seconds.
TEST_F(WavInputWindow, RowsOfWavsPast4GiBAndOfRf64ShowTheirSamplesLength)
{
    using gogotest::RiffBuilder;
    const gogotest::Bytes plain =
        RiffBuilder().chunk("fmt ", gogotest::fmtBody(kCd)).chunkClaiming("data", 0x18244F00, {}).bytes();
    gogotest::Bytes streaming = plain;
    std::fill_n(streaming.end() - 4, 4, 0xFF);
    const gogotest::SampleCoding dvd{2, 48000, 24};
    gogotest::Bytes shortRf64 = gogotest::rf64Start("RF64", gogotest::fmtBody(dvd), 2 * 288000);
    shortRf64.resize(shortRf64.size() + 2 * 288000);
    const struct {
        const char *name;
        gogotest::Bytes header;
        uint64_t samples;
        QStringList texts;  // Format and Length
    } cases[] = {
        {"wrapped.wav", plain, kHugeData, {"PCM 44100", "444:04"}},
        {"rf64.wav",
         gogotest::rf64Start("RF64", gogotest::fmtBody(kCd), kHugeData),
         kHugeData,
         {"PCM 44100", "444:04"}},
        {"bw64.wav",
         gogotest::rf64Start("BW64", gogotest::fmtBody(kCd), kHugeData),
         kHugeData,
         {"PCM 44100", "444:04"}},
        {"streaming.wav", streaming, kHugeData, {"PCM 44100", "444:04"}},
        {"short-rf64.wav", shortRf64, 0, {"PCM 48000", "0:02"}},
    };
    for (const auto &c : cases) {
        const QString path = file(QString::fromLatin1(c.name), c.header);
        std::filesystem::resize_file(path.toStdString(), c.header.size() + c.samples);
        chosen = {path};
        click("ToolButton1");
        const QStringList shown = row(files().topLevelItemCount() - 1);
        EXPECT_EQ(shown.mid(1, 1) + shown.mid(3, 1), c.texts) << c.name;
        EXPECT_EQ(shown[4], WavSummary::sizeText(c.header.size() + c.samples)) << c.name;
    }
}

// Names as bytes: what the window is given on its command line, by a drop
// and by the open dialog reaches the file system unchanged, and so does the
// MP3's name.
TEST_F(WavInputWindow, NamesReachTheFileSystemByteForByteThroughListAndBatch)
{
    const QList<QByteArray> stems(std::begin(kOddNameStems), std::end(kOddNameStems));
    const QByteArray folder = QFile::encodeName(folderPath()) + '/';
    QList<QByteArray> arguments;
    QList<QUrl> dropped;
    for (const QByteArray &stem : stems) {
        gogotest::writeFile((folder + stem + ".wav").toStdString(), gogotest::toneWav(kCd, 11025, 440.0));
        arguments << folder + stem + ".wav";
        QUrl url = QUrl::fromEncoded("file://" + (folder + stem + ".wav").toPercentEncoding("/"));
        dropped << url;
    }
    window->addNames(WavSources::fromArguments(arguments));
    window->addNames(WavSources::fromUrls(dropped));
    // The open dialog gives the names as Qt decodes them, lossily.
    for (const QByteArray &name : arguments)
        chosen << QFile::decodeName(name);
    click("ToolButton1");
    ASSERT_EQ(files().topLevelItemCount(), 3 * int(stems.size()));
    for (int i = 0; i < files().topLevelItemCount(); ++i)
        EXPECT_EQ(toNative(row(i)[2] + row(i)[0]), arguments[i % int(stems.size())]) << i;

    window->gogo().SetPriority(ThreadPriorities::tpNormal);
    click("ToolButton4");

    ASSERT_TRUE(waitUntil([&] { return panel(0) == u"Conversion compleate"; })) << panel(0).toStdString();
    EXPECT_TRUE(shownBoxes().empty()) << shownBoxes().front().text.toStdString();
    for (const QByteArray &stem : stems) {
        const gogotest::DecodedAudio audio =
            gogotest::decodeMp3(gogotest::readFile((folder + stem + ".mp3").toStdString()));
        EXPECT_NEAR(double(audio.frames()), 11025.0, 1152.0) << stem.toHex().constData();
        std::filesystem::remove((folder + stem + ".wav").toStdString());
        std::filesystem::remove((folder + stem + ".mp3").toStdString());  // QTemporaryDir cannot name them all
    }
}

}  // namespace
