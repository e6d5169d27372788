// wavforge-cli as a user runs it: a real process on real files, with the
// encoder library from the program folder.

#include "Mp3Decoder.h"
#include "WavBuilder.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <csignal>

using namespace gogotest;

namespace {

struct CliRun {
    int exitCode = -1;
    QString out;
    QString err;
};

class CliProgram : public ::testing::Test {
protected:
    QString path(const QString &name) const { return dir_.filePath(name); }

    void writeTone(const QString &name, const SampleCoding &coding, double seconds)
    {
        writeFile(path(name).toStdString(), toneWav(coding, static_cast<int64_t>(coding.rate * seconds), 440.0));
    }

    void startCli(QProcess &process, const QStringList &arguments)
    {
        process.setWorkingDirectory(dir_.path());
        process.start(QStringLiteral(WAVFORGE_CLI_PATH), arguments);
        ASSERT_TRUE(process.waitForStarted());
    }

    CliRun finish(QProcess &process)
    {
        EXPECT_TRUE(process.waitForFinished(60000));
        return {process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1,
                QString::fromLocal8Bit(process.readAllStandardOutput()),
                QString::fromLocal8Bit(process.readAllStandardError())};
    }

    CliRun runCli(const QStringList &arguments, const QByteArray &input = {})
    {
        QProcess process;
        startCli(process, arguments);
        process.write(input);
        process.closeWriteChannel();
        return finish(process);
    }

    double decodedSeconds(const QString &name)
    {
        const DecodedAudio audio = decodeMp3(readFile(path(name).toStdString()));
        return audio.rate ? double(audio.frames()) / double(audio.rate) : 0.0;
    }

    QStringList hiddenEntries() const
    {
        return QDir(dir_.path()).entryList({QStringLiteral(".*")}, QDir::Hidden | QDir::Files);
    }

    QTemporaryDir dir_;
};

TEST_F(CliProgram, ConvertsEachFileAndGoesOnAfterFailures)
{
    writeTone("stereo.wav", {2, 44100, 16}, 1.0);
    writeTone("mono.b.WAV", {1, 22050, 24}, 0.5);
    QFile text(path("text.wav"));
    ASSERT_TRUE(text.open(QIODevice::WriteOnly));
    text.write("not a wave file at all");
    text.close();

    const CliRun run = runCli({"stereo.wav", "text.wav", "missing.wav", "mono.b.WAV"});

    EXPECT_EQ(run.exitCode, 1);
    EXPECT_TRUE(run.out.contains("stereo.wav -> stereo.mp3")) << run.out.toStdString();
    EXPECT_TRUE(run.out.contains("mono.b.WAV -> mono.b.mp3")) << run.out.toStdString();
    EXPECT_TRUE(run.err.contains("text.wav: not a WAV file")) << run.err.toStdString();
    EXPECT_TRUE(run.err.contains("missing.wav: cannot open")) << run.err.toStdString();
    EXPECT_NEAR(decodedSeconds("stereo.mp3"), 1.0, 0.01);
    EXPECT_NEAR(decodedSeconds("mono.b.mp3"), 0.5, 0.01);
    EXPECT_FALSE(QFile::exists(path("text.mp3")));
    EXPECT_TRUE(hiddenEntries().isEmpty()) << hiddenEntries().join(' ').toStdString();
}

TEST_F(CliProgram, ConvertsTheWavFilesOfAFolder)
{
    ASSERT_TRUE(QDir(dir_.path()).mkdir("album"));
    writeTone("album/1.wav", {2, 44100, 16}, 0.25);
    writeTone("album/2.WAV", {1, 48000, 16}, 0.25);
    writeFile(path("album/notes.txt").toStdString(), Bytes{'x'});

    const CliRun run = runCli({"album"});
    EXPECT_EQ(run.exitCode, 0) << run.err.toStdString();
    EXPECT_EQ(QDir(path("album")).entryList({"*.mp3"}, QDir::Files, QDir::Name), (QStringList{"1.mp3", "2.mp3"}));

    ASSERT_TRUE(QDir(dir_.path()).mkdir("empty"));
    EXPECT_EQ(runCli({"empty"}).exitCode, 2);
}

TEST_F(CliProgram, NeverReplacesAResultOfTheSameRun)
{
    ASSERT_TRUE(QDir(dir_.path()).mkdir("take"));
    // Sorted by name, x.WAV comes first.
    writeTone("take/x.WAV", {2, 44100, 16}, 0.25);
    writeTone("take/x.wav", {1, 44100, 16}, 0.5);

    const CliRun run = runCli({"take"});
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_TRUE(run.err.contains("would replace")) << run.err.toStdString();
    // The first one's result stands.
    EXPECT_NEAR(decodedSeconds("take/x.mp3"), 0.25, 0.01);
}

TEST_F(CliProgram, WritesIntoAnotherFolderWithTheSettingsGiven)
{
    writeTone("a.wav", {2, 44100, 16}, 0.5);
    const CliRun run = runCli({"-V", "2", "-m", "m", "-o", "out/sub", "a.wav"});
    ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
    const DecodedAudio audio = decodeMp3(readFile(path("out/sub/a.mp3").toStdString()));
    EXPECT_EQ(audio.channels, 1);
    EXPECT_FALSE(QFile::exists(path("a.mp3")));
}

TEST_F(CliProgram, EncodesRawPcmAndWavFromStandardInput)
{
    const SampleCoding cd{2, 44100, 16};
    const Bytes samples = toneSamples(cd, 44100, 440.0);
    const Bytes wav = toneWav(cd, 44100, 440.0);
    const struct {
        const char *output;
        QByteArray input;
    } cases[] = {
        {"raw.mp3", QByteArray(reinterpret_cast<const char *>(samples.data()), qsizetype(samples.size()))},
        {"wav.mp3", QByteArray(reinterpret_cast<const char *>(wav.data()), qsizetype(wav.size()))},
    };
    for (const auto &c : cases) {
        const CliRun run = runCli({"-o", c.output, "-"}, c.input);
        ASSERT_EQ(run.exitCode, 0) << c.output << run.err.toStdString();
        // The memory input ends on whole frames, padded with silence.
        EXPECT_NEAR(decodedSeconds(c.output), 1.0, 0.03) << c.output;
    }
}

TEST_F(CliProgram, RefusesStandardInputItCannotEncode)
{
    const Bytes mono = toneWav({1, 22050, 16}, 22050, 440.0);
    // A chunk that claims nearly 4 GiB and then the stream ends.
    const Bytes huge = RiffBuilder().chunkClaiming("LIST", 0xFFFFFFF0u, Bytes(16, 0)).bytes();
    const struct {
        Bytes input;
        const char *reason;
    } cases[] = {{mono, "16-bit 44.1 kHz stereo"}, {huge, "has no data"}};
    for (const auto &c : cases) {
        const CliRun run = runCli({"-o", "x.mp3", "-"}, QByteArray(reinterpret_cast<const char *>(c.input.data()),
                                                                   qsizetype(c.input.size())));
        EXPECT_EQ(run.exitCode, 1);
        EXPECT_TRUE(run.err.contains(c.reason)) << run.err.toStdString();
        EXPECT_FALSE(QFile::exists(path("x.mp3")));
    }
}

TEST_F(CliProgram, CtrlCAbortsWithoutPartialOutput)
{
    QFile old(path("live.mp3"));
    ASSERT_TRUE(old.open(QIODevice::WriteOnly));
    old.write("earlier result");
    old.close();

    // Input that never ends: the encoder is busy or waiting when the signal comes.
    QProcess process;
    startCli(process, {"-o", "live.mp3", "-", "--priority", "normal"});
    process.write(QByteArray(4 * 44100, '\0'));
    ASSERT_TRUE(process.waitForBytesWritten());
    ASSERT_FALSE(process.waitForFinished(300));
    ::kill(pid_t(process.processId()), SIGINT);
    const CliRun run = finish(process);

    EXPECT_EQ(run.exitCode, 130);
    EXPECT_TRUE(run.err.contains("stopped")) << run.err.toStdString();
    ASSERT_TRUE(old.open(QIODevice::ReadOnly));
    EXPECT_EQ(old.readAll(), QByteArray("earlier result"));
    EXPECT_TRUE(hiddenEntries().isEmpty()) << hiddenEntries().join(' ').toStdString();
}

TEST_F(CliProgram, CtrlCBeforeAnyInputStartsNothing)
{
    QProcess process;
    startCli(process, {"-o", "never.mp3", "-"});
    ASSERT_FALSE(process.waitForFinished(300));
    ::kill(pid_t(process.processId()), SIGINT);
    const CliRun run = finish(process);

    EXPECT_EQ(run.exitCode, 130);
    EXPECT_FALSE(QFile::exists(path("never.mp3")));
    EXPECT_TRUE(hiddenEntries().isEmpty()) << hiddenEntries().join(' ').toStdString();
}

TEST_F(CliProgram, VersionAndUsage)
{
    const CliRun version = runCli({"--version"});
    EXPECT_EQ(version.exitCode, 0);
    EXPECT_TRUE(version.out.contains("LAME")) << version.out.toStdString();

    const CliRun help = runCli({"--help"});
    EXPECT_EQ(help.exitCode, 0);
    EXPECT_TRUE(help.out.contains("--bitrate"));

    const CliRun wrong = runCli({"-m", "q", "a.wav"});
    EXPECT_EQ(wrong.exitCode, 2);
    EXPECT_TRUE(wrong.err.contains("--help"));
}

}  // namespace
