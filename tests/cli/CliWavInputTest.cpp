// What wavforge-cli makes of the WAVs themselves: why a file is refused,
// files past 4 GiB (sparse, so nothing that big is written) and file names
// that hold any bytes at all.

#include "CliProgram.h"
#include "OddNames.h"
#include "WavBuilder.h"

#include <QJsonDocument>
#include <QJsonObject>

#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>

using namespace gogotest;

namespace {

const SampleCoding kCd{};

Bytes withFmt(const Bytes &fmt)
{
    return RiffBuilder().chunk("fmt ", fmt).chunk("data", Bytes(400, 0)).bytes();
}

// Each refused file names what is wrong with it, on a line of its own.
TEST_F(CliProgram, SaysWhyAFileIsNoWavItCanRead)
{
    Bytes twentyBytes = withFmt(fmtBody(kCd));
    twentyBytes.resize(20);
    const struct {
        QByteArray name;
        Bytes file;
        QByteArray reason;
    } cases[] = {
        {"empty.wav", {}, "empty file"},
        {"text.wav", {'j', 'u', 's', 't', ' ', 'w', 'o', 'r', 'd', 's', '\n'}, "not a RIFF/WAVE file"},
        {"twenty.wav", twentyBytes, "truncated header"},
        {"mp3.wav", withFmt(fmtBodyWithTag(0x55, 2, 44100, 0)), "compressed format (tag 0x55) not supported"},
        {"adpcm.wav", withFmt(fmtBodyWithTag(2, 2, 44100, 4)), "compressed format (tag 0x2) not supported"},
        {"nine.wav", withFmt(fmtBodyWithTag(1, 9, 44100, 16)), "9 channels (at most 8)"},
        {"none.wav", withFmt(fmtBodyWithTag(1, 0, 44100, 16)), "no channels"},
        {"nodata.wav", RiffBuilder().chunk("fmt ", fmtBody(kCd)).bytes(), "no data chunk"},
    };
    QList<QByteArray> arguments;
    for (const auto &c : cases) {
        writeFile(nativePath(c.name).toStdString(), c.file);
        arguments << c.name;
    }

    const ChildRun run = runCli(arguments);

    EXPECT_EQ(run.exitCode, 1);
    const QList<QByteArray> lines = run.err.split('\n');
    for (const auto &c : cases)
        EXPECT_TRUE(lines.contains("wavforge-cli: " + c.name + ": not a WAV file the encoder can read: " + c.reason))
            << run.err.toStdString();
}

// Tags are looked for after the samples; many chunks there end that search,
// they do not refuse the file.
TEST_F(CliProgram, ConvertsAWavWithManyChunksAfterItsSamples)
{
    RiffBuilder builder;
    builder.chunk("fmt ", fmtBody(kCd)).chunk("data", toneSamples(kCd, 11025, 440.0));
    for (int i = 0; i < 1100; ++i)
        builder.chunk("JUNK", {});
    writeFile(nativePath("junk.wav").toStdString(), builder.bytes());

    const ChildRun run = runCli({"junk.wav"});

    EXPECT_EQ(run.exitCode, 0) << run.err.toStdString();
    EXPECT_NEAR(decodedSeconds("junk.mp3"), 0.25, 0.01);
}

// An RF64 on standard input is the same WAV as the plain one.
TEST_F(CliProgram, TakesAnRf64OnStandardInput)
{
    const Bytes samples = toneSamples(kCd, 22050, 440.0);
    const Bytes plain = RiffBuilder().chunk("fmt ", fmtBody(kCd)).chunk("data", samples).bytes();
    Bytes rf64 = rf64Start("RF64", fmtBody(kCd), samples.size());
    rf64.insert(rf64.end(), samples.begin(), samples.end());

    const ChildRun fromPlain = runCli(
        {"-", "-o", "plain.mp3"}, QByteArray(reinterpret_cast<const char *>(plain.data()), qsizetype(plain.size())));
    const ChildRun fromRf64 = runCli({"-", "-o", "rf64.mp3"},
                                     QByteArray(reinterpret_cast<const char *>(rf64.data()), qsizetype(rf64.size())));

    EXPECT_EQ(fromPlain.exitCode, 0) << fromPlain.err.toStdString();
    EXPECT_EQ(fromRf64.exitCode, 0) << fromRf64.err.toStdString();
    EXPECT_NEAR(decodedSeconds("rf64.mp3"), 0.5, 0.03);
    EXPECT_EQ(readFile(nativePath("rf64.mp3").toStdString()), readFile(nativePath("plain.mp3").toStdString()));
}

constexpr uint64_t kHugeData = (uint64_t{1} << 32) + 0x18244F00;  // about 4.4 GiB, 7 hours at 44.1 kHz stereo
constexpr int64_t kHugeFrames = int64_t((kHugeData / 4 + 1151) / 1152);

// The first JSON line of `state`.
QJsonObject firstLine(const QByteArray &out, const char *state)
{
    for (const QByteArray &line : out.split('\n')) {
        const QJsonObject object = QJsonDocument::fromJson(line).object();
        if (object.value(QStringLiteral("state")).toString() == QLatin1String(state))
            return object;
    }
    return {};
}

// Files past 4 GiB, sparse: each is stopped once its encode runs, and its
// frame total is what the samples make; a wrapped size is said so.
TEST_F(CliProgram, TakesWavsPast4GiBWholeAndSaysWhereTheSizeWrapped)
{
    const Bytes plain = RiffBuilder().chunk("fmt ", fmtBody(kCd)).chunkClaiming("data", 0x18244F00, {}).bytes();
    Bytes streaming = plain;
    std::fill_n(streaming.end() - 4, 4, 0xFF);
    const struct {
        QByteArray name;
        Bytes header;
        bool wrapped;
    } cases[] = {
        {"wrapped.wav", plain, true},
        {"rf64.wav", rf64Start("RF64", fmtBody(kCd), kHugeData), false},
        {"streaming.wav", streaming, false},
    };
    for (const auto &c : cases) {
        writeFile(nativePath(c.name).toStdString(), c.header);
        std::filesystem::resize_file(nativePath(c.name).toStdString(), c.header.size() + kHugeData);
        for (const bool json : {true, false}) {
            const auto cli =
                startCli(json ? QList<QByteArray>{"--progress", "json", c.name} : QList<QByteArray>{c.name});
            ASSERT_TRUE(encodeRuns(*cli)) << c.name.constData();
            cli->signal(SIGINT);
            const ChildRun run = cli->finish();

            const QByteArray notice = "wavforge-cli: " + c.name
                                      + ": the data size in the header has wrapped past 4 GiB; reading the samples "
                                        "to the end of the file\n";
            if (json) {
                EXPECT_EQ(firstLine(run.out, "started").value(QStringLiteral("wrapped_size")).toBool(), c.wrapped)
                    << run.out.toStdString();
                EXPECT_EQ(firstLine(run.out, "progress").value(QStringLiteral("frames_total")).toInteger(), kHugeFrames)
                    << run.out.toStdString();
                EXPECT_FALSE(firstLine(run.out, "stopped").isEmpty()) << run.out.toStdString();
            } else {
                EXPECT_EQ(run.err.contains(notice), c.wrapped) << run.err.toStdString();
                EXPECT_TRUE(run.err.contains(c.name + ": stopped, nothing written")) << run.err.toStdString();
            }
        }
    }
}

// Whatever bytes a name holds reach the file system unchanged, there and back.
TEST_F(CliProgram, ConvertsFilesByTheirNamesByteForByte)
{
    const QList<QByteArray> stems(std::begin(kOddNameStems), std::end(kOddNameStems));
    for (const QByteArray &stem : stems) {
        writeTone(stem + ".wav", kCd, 0.25);

        const ChildRun run = runCli({"./" + stem + ".wav"});

        EXPECT_EQ(run.exitCode, 0) << stem.toHex().constData() << ": " << run.err.toStdString();
        EXPECT_NEAR(decodedSeconds(stem + ".mp3"), 0.25, 0.01) << stem.toHex().constData();
    }
}

}  // namespace
