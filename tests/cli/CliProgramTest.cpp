// wavforge-cli as a user runs it: a real process on real files, with the
// encoder library from the program folder.

#include "CliProgram.h"
#include "HostileFolder.h"
#include "Mp3Decoder.h"
#include "TagReader.h"
#include "WavBuilder.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>

using namespace gogotest;

namespace {

// Two good files stand around two bad ones, so the MP3 of the last argument proves that the run
// went on after both failures, while exit code 1 still reports them.
TEST_F(CliProgram, ConvertsEachFileAndGoesOnAfterFailures)
{
    writeTone("stereo.wav", {2, 44100, 16}, 1.0);
    // An upper-case suffix and a second dot in the name: just the last suffix is replaced, giving
    // mono.b.mp3. The length is 22050 * 0.5 = 11025 frames.
    writeTone("mono.b.WAV", {1, 22050, 24}, 0.5);
    QFile text(path("text.wav"));
    ASSERT_TRUE(text.open(QIODevice::WriteOnly));
    text.write("not a wave file at all");
    // QFile buffers what is written, so without the close the program could find an empty file.
    text.close();

    const ChildRun run = runCli({"stereo.wav", "text.wav", "missing.wav", "mono.b.WAV"});

    EXPECT_EQ(run.exitCode, 1);
    EXPECT_TRUE(run.out.contains("stereo.wav -> stereo.mp3")) << run.out.toStdString();
    EXPECT_TRUE(run.out.contains("mono.b.WAV -> mono.b.mp3")) << run.out.toStdString();
    EXPECT_TRUE(run.err.contains("text.wav: not a WAV file")) << run.err.toStdString();
    EXPECT_TRUE(run.err.contains("missing.wav: cannot open")) << run.err.toStdString();
    // An MP3 frame of 1152 samples lasts 26 ms at 44.1 kHz, so a tolerance of 10 ms fails as soon
    // as one whole frame of padding is left in the decoded audio.
    EXPECT_NEAR(decodedSeconds("stereo.mp3"), 1.0, 0.01);
    EXPECT_NEAR(decodedSeconds("mono.b.mp3"), 0.5, 0.01);
    EXPECT_FALSE(QFile::exists(path("text.mp3")));
    // Looks for names with a leading dot in the test's folder itself, not in its subfolders, where
    // a temporary output of a failed encode could be left behind.
    EXPECT_TRUE(hiddenEntries().isEmpty()) << hiddenEntries().join(' ').toStdString();
}

// Files that fail during their encode say why, and the run ends with a count.
TEST_F(CliProgram, FailuresNameTheirCauseAndTheRunEndsWithACount)
{
    // 255 bytes is the longest name the usual Linux file systems take, so the input itself can
    // still be created. It has no suffix to replace, so .mp3 is appended and makes 259.
    const QByteArray longName(255, 'x');  // its MP3's name is 4 bytes too long
    writeTone("a.wav", {2, 44100, 16}, 0.25);
    writeTone(longName, {2, 44100, 16}, 0.25);
    writeTone("c.wav", {2, 44100, 16}, 0.25);
    writeFile(path("c.mp3").toStdString(), Bytes{'o', 'l', 'd'});
    // The folder stays writable, and the kernel would allow a rename over c.mp3 there whatever the
    // file's own mode says. The missing write permission is all that marks it as protected.
    ASSERT_TRUE(QFile::setPermissions(path("c.mp3"), QFileDevice::ReadOwner | QFileDevice::ReadGroup));

    const ChildRun run = runCli({"a.wav", longName, "c.wav"});

    EXPECT_EQ(run.exitCode, 1);
    EXPECT_TRUE(run.err.contains(longName + ": writing the output failed: the name is too long for the file system"))
        << run.err.toStdString();
    EXPECT_TRUE(run.err.contains("c.wav: cannot create the output file: write-protected")) << run.err.toStdString();
    // The count has to be the last thing on standard error, after the messages for the single
    // files; 1 + 2 accounts for the three arguments.
    EXPECT_TRUE(run.err.endsWith("wavforge-cli: 1 converted, 2 failed\n")) << run.err.toStdString();
    EXPECT_EQ(readFile(path("c.mp3").toStdString()), (Bytes{'o', 'l', 'd'}));
    EXPECT_TRUE(hiddenEntries().isEmpty()) << hiddenEntries().join(' ').toStdString();
}

// A folder as argument stands for the WAV files in it, whatever the case of their suffix; other
// files are passed over without counting as failures.
TEST_F(CliProgram, ConvertsTheWavFilesOfAFolder)
{
    ASSERT_TRUE(QDir(dir_.path()).mkdir("album"));
    writeTone("album/1.wav", {2, 44100, 16}, 0.25);
    writeTone("album/2.WAV", {1, 48000, 16}, 0.25);
    writeFile(path("album/notes.txt").toStdString(), Bytes{'x'});

    const ChildRun run = runCli({"album"});
    EXPECT_EQ(run.exitCode, 0) << run.err.toStdString();
    // Compares the whole sorted list, so an extra MP3, such as one made from notes.txt, fails here
    // as well as a missing one.
    EXPECT_EQ(QDir(path("album")).entryList({"*.mp3"}, QDir::Files, QDir::Name), (QStringList{"1.mp3", "2.mp3"}));

    ASSERT_TRUE(QDir(dir_.path()).mkdir("empty"));
    // A folder without WAV files gives 2, the code for a wrong command line, and not the 1 of a
    // failed conversion.
    EXPECT_EQ(runCli({"empty"}).exitCode, 2);
}

// The same walk as the window program's: subfolders too, each folder once,
// hidden names left out, and what cannot be read named on standard error.
TEST_F(CliProgram, ConvertsAFolderTreeOnceAndNamesWhatItSkips)
{
    makeHostileFolder(dir_.path().toStdString());

    const ChildRun run = runCli({"drop"});
    // Entries that are skipped get a message but are no failures, so the exit code stays 0.
    EXPECT_EQ(run.exitCode, 0) << run.err.toStdString();
    for (const std::string &wav : hostileFolderWavs) {
        // Cuts the four characters of the WAV suffix, so that a.wav becomes drop/a.mp3, the form
        // in which the program prints the result.
        const QByteArray mp3 = QByteArray::fromStdString("drop/" + wav.substr(0, wav.size() - 4) + ".mp3");
        EXPECT_NEAR(decodedSeconds(mp3), 0.1, 0.01) << mp3.constData();
        // A folder reached by two ways would have its files converted and printed twice; the exact
        // count catches that where a plain search would not.
        EXPECT_EQ(run.out.count(mp3), 1) << run.out.toStdString();
    }
    for (const std::string &skipped : hostileFolderSkipped)
        EXPECT_TRUE(run.err.contains(QByteArray::fromStdString("skipped drop/" + skipped + ": no readable WAV file")))
            << run.err.toStdString();
    EXPECT_FALSE(run.out.contains("._a")) << run.out.toStdString();
}

// Both names lead to take/x.mp3, so the second file must fail instead of overwriting what the
// first one has just produced. The test needs a file system that tells x.WAV from x.wav.
TEST_F(CliProgram, NeverReplacesAResultOfTheSameRun)
{
    ASSERT_TRUE(QDir(dir_.path()).mkdir("take"));
    // Sorted by name, x.WAV comes first.
    writeTone("take/x.WAV", {2, 44100, 16}, 0.25);
    // Twice as long as the other file, so the length of x.mp3 tells which of the two it came from.
    writeTone("take/x.wav", {1, 44100, 16}, 0.5);

    const ChildRun run = runCli({"take"});
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_TRUE(run.err.contains("would replace")) << run.err.toStdString();
    // The first one's result stands.
    EXPECT_NEAR(decodedSeconds("take/x.mp3"), 0.25, 0.01);
}

// Names from the INFO tags below the output folder, the folders of the tree
// kept; an MP3 that exists kept beside the new one, then left alone.
TEST_F(CliProgram, NamesTheMp3sFromTheTagsAndKeepsWhatExists)
{
    ASSERT_TRUE(QDir(dir_.path()).mkpath("music/live"));
    ASSERT_TRUE(QDir(dir_.path()).mkpath("out/live/Nina"));
    // 11025 frames are 0.25 s at 44.1 kHz. The track tag is 7 but the name expected below has 07:
    // track numbers are padded to two digits.
    writeFile(path("music/live/a.wav").toStdString(),
              taggedToneWav({{"IART", "Nina"}, {"INAM", "Sinnerman"}, {"ITRK", "7"}}, 11025));
    writeTone("music/b.wav", {2, 44100, 16}, 0.25);
    writeFile(path("out/live/Nina/07 Sinnerman.mp3").toStdString(), {'o', 'l', 'd'});
    // Ends with an option that still lacks its value; each run below appends the value first and
    // then the folder.
    const QList<QByteArray> options{"-o", "out", "--name", "{artist}/{track} {title}", "--if-exists"};

    const ChildRun both = runCli(options + QList<QByteArray>{"keep-both", "music"});
    ASSERT_EQ(both.exitCode, 0) << both.err.toStdString();
    EXPECT_EQ(readFile(path("out/live/Nina/07 Sinnerman.mp3").toStdString()), (Bytes{'o', 'l', 'd'}));
    // The folder live comes from the tree below music, Nina from the artist tag, and the (2) from
    // the old file that already has the plain name.
    EXPECT_NEAR(decodedSeconds("out/live/Nina/07 Sinnerman (2).mp3"), 0.25, 0.01);
    // b.wav has no tags, so its base name b stands in for each field of the pattern:
    // {artist}/{track} {title} becomes b/b b.
    EXPECT_NEAR(decodedSeconds("out/b/b b.mp3"), 0.25, 0.01);

    // Depends on the run before: b b.mp3 exists because that run made it. Skipping is a success
    // too, so the exit code is 0.
    const ChildRun skip = runCli(options + QList<QByteArray>{"skip", "music"});
    ASSERT_EQ(skip.exitCode, 0) << skip.err.toStdString();
    EXPECT_TRUE(skip.out.contains("music/b.wav: skipped, out/b/b b.mp3 exists")) << skip.out.toStdString();
    EXPECT_FALSE(QFile::exists(path("out/live/Nina/07 Sinnerman (3).mp3")));
}

// out/sub does not exist beforehand, so the program has to create both levels. The stereo source
// decoded as one channel shows that the mode option reached the encoder.
TEST_F(CliProgram, WritesIntoAnotherFolderWithTheSettingsGiven)
{
    writeTone("a.wav", {2, 44100, 16}, 0.5);
    const ChildRun run = runCli({"-V", "2", "-m", "m", "-o", "out/sub", "a.wav"});
    ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
    const DecodedAudio audio = decodeMp3(readFile(path("out/sub/a.mp3").toStdString()));
    EXPECT_EQ(audio.channels, 1);
    EXPECT_FALSE(QFile::exists(path("a.mp3")));
}

// With - as input, -o names the MP3 itself and not a folder. Samples without a header and the WAV
// variants come in the same way, so the program has to tell them apart by their first bytes.
TEST_F(CliProgram, EncodesRawPcmAndWavFromStandardInput)
{
    const SampleCoding cd{2, 44100, 16};
    // 44100 frames of 4 bytes, 176400 bytes in all, are one second in each of the four cases.
    const Bytes samples = toneSamples(cd, 44100, 440.0);
    const Bytes wav = toneWav(cd, 44100, 440.0);
    const Bytes extensible = toneWav({2, 44100, 16, false, true}, 44100, 440.0);
    // Streaming writers cannot know the size: 0 means to the end.
    const Bytes unsized = RiffBuilder().chunk("fmt ", fmtBody(cd)).chunkClaiming("data", 0, samples).bytes();
    const auto bytes = [](const Bytes &b) {
        return QByteArray(reinterpret_cast<const char *>(b.data()), qsizetype(b.size()));
    };
    const struct {
        const char *output;
        QByteArray input;
    } cases[] = {
        {"raw.mp3", bytes(samples)},
        {"wav.mp3", bytes(wav)},
        {"extensible.mp3", bytes(extensible)},
        {"unsized.mp3", bytes(unsized)},
    };
    for (const auto &c : cases) {
        const ChildRun run = runCli({"-o", c.output, "-"}, c.input);
        ASSERT_EQ(run.exitCode, 0) << c.output << run.err.toStdString();
        // The memory input ends on whole frames, padded with silence.
        EXPECT_NEAR(decodedSeconds(c.output), 1.0, 0.03) << c.output;
    }
}

// WAV files on disk may be mono or 24-bit, as other tests show, but standard input is held to
// 16-bit 44.1 kHz stereo. Whatever is refused must leave no output file behind.
TEST_F(CliProgram, RefusesStandardInputItCannotEncode)
{
    const Bytes mono = toneWav({1, 22050, 16}, 22050, 440.0);
    // A chunk that claims nearly 4 GiB and then the stream ends.
    const Bytes huge = RiffBuilder().chunkClaiming("LIST", 0xFFFFFFF0u, Bytes(16, 0)).bytes();
    const struct {
        Bytes input;
        const char *reason;
    } cases[] = {
        {mono, "16-bit 44.1 kHz stereo"},
        {toneWav({2, 44100, 32, true}, 4410, 440.0), "16-bit 44.1 kHz stereo"},
        {toneWav({2, 44100, 24}, 4410, 440.0), "16-bit 44.1 kHz stereo"},
        {RiffBuilder().chunk("data", Bytes(16, 0)).chunk("fmt ", fmtBody({2, 44100, 16})).bytes(),
         "the WAV data comes before its format"},
        {huge, "the WAV ends before its samples"},
    };
    for (const auto &c : cases) {
        const ChildRun run = runCli({"-o", "x.mp3", "-"}, QByteArray(reinterpret_cast<const char *>(c.input.data()),
                                                                     qsizetype(c.input.size())));
        EXPECT_EQ(run.exitCode, 1);
        EXPECT_TRUE(run.err.contains(c.reason)) << run.err.toStdString();
        EXPECT_FALSE(QFile::exists(path("x.mp3")));
    }
}

// An interrupt while the encoder runs, or waits inside a frame for more of a
// pipe that stays open, ends in a clean abort however the signals come.
TEST_F(CliProgram, InterruptsAbortWithoutTouchingTheEarlierOutput)
{
    // Put into live.mp3 before each round and compared afterwards, so that an aborted encode that
    // replaced or cut the file is noticed.
    const QByteArray earlier("earlier result");
    // A sample frame has 4 bytes and an MP3 frame 1152 * 4 = 4608. So 1000 bytes are 250 sample
    // frames, 176402 are 38 MP3 frames and a part, and 46083 end in the middle of a sample.
    const qsizetype amounts[] = {
        1000,           // less than one frame of the library
        4 * 44100 + 2,  // many frames, the last one cut short
        10 * 4608 + 3,  // not even whole samples
    };
    const struct {
        const char *name;
        std::vector<int> numbers;
    } interrupts[] = {
        {"SIGINT", {SIGINT}},
        {"SIGTERM", {SIGTERM}},
        {"SIGINT twice", {SIGINT, SIGINT}},
        {"SIGINT then SIGTERM", {SIGINT, SIGTERM, SIGINT}},
    };
    for (const qsizetype amount : amounts) {
        for (const auto &interrupt : interrupts) {
            const std::string what = std::to_string(amount) + " bytes, " + interrupt.name;
            removeHiddenEntries();
            writeFile(nativePath("live.mp3").toStdString(), Bytes(earlier.begin(), earlier.end()));
            const auto cli = startCli({"-o", "live.mp3", "-", "--priority", "normal"});
            cli->write(QByteArray(amount, '\x11'));
            // Without this wait a signal could arrive before the encoder has started, which is the
            // case of another test.
            ASSERT_TRUE(encodeRuns(*cli)) << what;
            // Sent without a pause, so a later signal may arrive while the first is being handled.
            // Two equal signals may also merge into one, as the kernel does not queue them.
            for (const int signal : interrupt.numbers)
                cli->signal(signal);
            // The input is still open here and finish() closes it only after the program has
            // ended, so the end must come from the signal and not from the end of the input.
            const ChildRun run = cli->finish();

            // 130 is 128 + SIGINT by shell convention, and the program uses it for SIGTERM too. It
            // is an exit of its own: death by the signal would not give this code.
            EXPECT_EQ(run.exitCode, 130) << what;
            EXPECT_FALSE(run.out.contains("->")) << what << ": " << run.out.toStdString();
            EXPECT_TRUE(run.err.contains("stopped")) << what << ": " << run.err.toStdString();
            EXPECT_EQ(readFile(nativePath("live.mp3").toStdString()), Bytes(earlier.begin(), earlier.end())) << what;
            EXPECT_TRUE(hiddenEntries().isEmpty()) << what << ": " << hiddenEntries().join(' ').toStdString();
        }
    }
}

// Input that breaks off with a read error fails the file like an abort: no
// output, the earlier file of the name as it was.
TEST_F(CliProgram, AReadErrorOnStandardInputKeepsTheEarlierOutput)
{
    const QByteArray earlier("earlier result");
    for (const qsizetype amount : {qsizetype(1000), qsizetype(4 * 44100 + 2)}) {
        removeHiddenEntries();
        writeFile(nativePath("live.mp3").toStdString(), Bytes(earlier.begin(), earlier.end()));
        const auto cli =
            startCli({"-o", "live.mp3", "-", "--priority", "normal"}, {}, ChildProcess::Input::ResetOnClose);
        cli->write(QByteArray(amount, '\x11'));
        ASSERT_TRUE(encodeRuns(*cli)) << amount;
        // On this connection the close makes the program's next read fail; on a pipe it would be
        // an ordinary end of input and the encode would succeed.
        cli->closeInput();
        const ChildRun run = cli->finish();

        // A read error counts as a failed file, code 1, and not as an interrupt, code 130.
        EXPECT_EQ(run.exitCode, 1) << amount;
        EXPECT_TRUE(run.err.contains("(standard input): reading standard input failed")) << run.err.toStdString();
        EXPECT_FALSE(run.out.contains("->")) << run.out.toStdString();
        EXPECT_EQ(readFile(nativePath("live.mp3").toStdString()), Bytes(earlier.begin(), earlier.end())) << amount;
        EXPECT_TRUE(hiddenEntries().isEmpty()) << hiddenEntries().join(' ').toStdString();
    }
}

// Nothing is written and the input stays open, so the program is still waiting for its first byte
// when the signals come.
TEST_F(CliProgram, AnInterruptBeforeAnyInputStartsNothing)
{
    const std::vector<int> interrupts[] = {{SIGINT}, {SIGTERM}, {SIGINT, SIGINT}};
    for (const auto &numbers : interrupts) {
        const auto cli = startCli({"-o", "never.mp3", "-"});
        // Until the program has its own handler, a signal would simply kill it. All handlers are
        // awaited before the first signal goes out, because afterwards the program may be gone.
        for (const int signal : numbers)
            ASSERT_TRUE(cli->catches(signal));
        for (const int signal : numbers)
            cli->signal(signal);
        const ChildRun run = cli->finish();

        EXPECT_EQ(run.exitCode, 130) << numbers.size();
        EXPECT_FALSE(QFile::exists(path("never.mp3")));
        EXPECT_TRUE(hiddenEntries().isEmpty()) << hiddenEntries().join(' ').toStdString();
    }
}

// Started with some of its standard descriptors closed (as a careless parent
// may do), the program still reads, writes and stops as it should.
TEST_F(CliProgram, WorksWithStandardDescriptorsClosed)
{
    writeTone("a.wav", {2, 44100, 16}, 0.25);
    // A newly opened file gets the lowest free descriptor. With 1 or 2 closed, a WAV or MP3 could
    // land there and receive the program's messages.
    const std::set<int> closedSets[] = {{0}, {1}, {2}, {1, 2}, {0, 1, 2}};
    for (const std::set<int> &closed : closedSets) {
        const std::string what = "closed " + std::to_string(closed.size()) + " from " + std::to_string(*closed.begin());
        // Results of the round before would satisfy the checks below even if this run wrote
        // nothing.
        QFile::remove(path("a.mp3"));
        QFile::remove(path("x.mp3"));

        // A failure first: its message must not stop the batch.
        const ChildRun batch = runCli({"missing.wav", "a.wav"}, {}, closed);
        EXPECT_EQ(batch.exitCode, 1) << what;
        EXPECT_NEAR(decodedSeconds("a.mp3"), 0.25, 0.01) << what;
        // With descriptor 2 closed there is no place where the message could be collected.
        if (!closed.count(2)) {
            EXPECT_TRUE(batch.err.contains("missing.wav: cannot open")) << what << ": " << batch.err.toStdString();
        }

        // Closed standard input reads as an empty one.
        const ChildRun empty = runCli({"-o", "x.mp3", "-"}, {}, closed);
        // Empty input is no error: the run succeeds and still writes an MP3.
        EXPECT_EQ(empty.exitCode, 0) << what;
        EXPECT_TRUE(QFile::exists(path("x.mp3"))) << what;
    }
}

// Names are the file system's bytes: one that is no UTF-8 converts, named or
// found in a folder, and its MP3 gets the same bytes.
TEST_F(CliProgram, ConvertsFilesWhoseNamesAreNoUtf8)
{
    // Made with the system call because QDir takes a QString, which cannot carry the lone byte fc
    // unchanged. In these literals no hex digit may follow an escape, or it would become part of
    // it.
    ASSERT_EQ(::mkdir(nativePath("alb\xfcm").constData(), 0755), 0);
    ASSERT_EQ(::mkdir(nativePath("out").constData(), 0755), 0);
    writeTone("caf\xe9.wav", {2, 44100, 16}, 0.25);
    writeTone("alb\xfcm/caf\xe9.wav", {2, 44100, 16}, 0.25);
    writeTone("alb\xfcm/d\xe9j\xe0 vu.wav", {1, 44100, 16}, 0.25);
    const struct {
        QList<QByteArray> arguments;
        QList<QByteArray> results;
    } cases[] = {
        {{"caf\xe9.wav"}, {"caf\xe9.mp3"}},
        {{"alb\xfcm"}, {"alb\xfcm/caf\xe9.mp3", "alb\xfcm/d\xe9j\xe0 vu.mp3"}},
        {{"-o", "out/s\xf8n", "caf\xe9.wav"}, {"out/s\xf8n/caf\xe9.mp3"}},
    };
    for (const auto &c : cases) {
        const ChildRun run = runCli(c.arguments);
        // Shown as hex, since the names are not printable as UTF-8.
        EXPECT_EQ(run.exitCode, 0) << c.arguments.join(' ').toHex().constData() << ": " << run.err.toStdString();
        for (const QByteArray &result : c.results) {
            EXPECT_NEAR(decodedSeconds(result), 0.25, 0.01) << result.toHex().constData();
            EXPECT_TRUE(run.out.contains(result)) << run.out.toHex().constData();
        }
    }
}

// An unknown mode ends with code 2 and a pointer to --help. a.wav does not exist, yet the code is
// not the 1 of a missing file, so the options are checked first.
TEST_F(CliProgram, VersionAndUsage)
{
    const ChildRun version = runCli({"--version"});
    EXPECT_EQ(version.exitCode, 0);
    EXPECT_TRUE(version.out.contains("LAME")) << version.out.toStdString();

    const ChildRun help = runCli({"--help"});
    EXPECT_EQ(help.exitCode, 0);
    EXPECT_TRUE(help.out.contains("--bitrate"));
    EXPECT_TRUE(help.out.contains("recursively")) << help.out.toStdString();
    EXPECT_TRUE(help.out.contains("6 (5.1) L R C LFE BL BR")) << help.out.toStdString();

    const ChildRun wrong = runCli({"-m", "q", "a.wav"});
    EXPECT_EQ(wrong.exitCode, 2);
    EXPECT_TRUE(wrong.err.contains("--help"));
}

// A tagged WAV and a 5.1 WAV as a user converts them: the tags in the MP3
// (as another reader sees them), the options over them, the WAV's time.
TEST_F(CliProgram, CarriesTagsTakesTagOptionsAndMixesSurroundDown)
{
    const SampleCoding cd;
    // A LIST body with two entries, each an id, a little-endian size and text that counts its
    // closing zero: 6 for Title, 4 for Art. Both sizes are even, so no padding byte is needed.
    const Bytes info = {'I', 'N', 'F', 'O', 'I', 'N', 'A', 'M', 6, 0, 0, 0,   'T', 'i', 't',
                        'l', 'e', 0,   'I', 'A', 'R', 'T', 4,   0, 0, 0, 'A', 'r', 't', 0};
    // The tags follow the samples, so the program has to read on past the data chunk to find them.
    writeFile(nativePath("tagged.wav").toStdString(), RiffBuilder()
                                                          .chunk("fmt ", fmtBody(cd))
                                                          .chunk("data", toneSamples(cd, 44100, 440))
                                                          .chunk("LIST", info)
                                                          .bytes());
    // First the access time, then the modification time, which is the one compared below. It lies
    // far in the past, so a freshly written MP3 cannot have it by chance.
    const struct timespec times[2] = {{1000000000, 0}, {1234567890, 0}};
    ASSERT_EQ(::utimensat(AT_FDCWD, nativePath("tagged.wav").constData(), times, 0), 0);
    SampleCoding surround;
    surround.channels = 6;
    writeTone("surround.wav", surround, 1.0);

    // The title given replaces the one in the WAV, while the artist, for which no option is given,
    // still comes from the file.
    const ChildRun run = runCli({"--tt", "Given", "--preserve-time", "tagged.wav", "surround.wav"});
    EXPECT_EQ(run.exitCode, 0) << run.err.toStdString();
    const auto frames = readId3(nativePath("tagged.mp3").toStdString());
    // Looks for the frame first because at() throws on a missing key; an absent tag then shows as
    // a failed comparison.
    EXPECT_EQ(frames.count("TIT2") ? frames.at("TIT2") : "", "Given|0");
    EXPECT_EQ(frames.count("TPE1") ? frames.at("TPE1") : "", "Art|0");
    struct stat status {};
    ASSERT_EQ(::stat(nativePath("tagged.mp3").constData(), &status), 0);
    EXPECT_EQ(status.st_mtim.tv_sec, 1234567890);
    const DecodedAudio mixed = decodeMp3(readFile(nativePath("surround.mp3").toStdString()));
    EXPECT_EQ(mixed.channels, 2);
    EXPECT_NEAR(double(mixed.frames()) / double(mixed.rate), 1.0, 0.01);
    // The fields given are every file's, as lame's are.
    const auto surroundFrames = readId3(nativePath("surround.mp3").toStdString());
    EXPECT_EQ(surroundFrames.count("TIT2") ? surroundFrames.at("TIT2") : "", "Given|0");

    const ChildRun plain = runCli({"--no-tags", "--noreplaygain", "-o", "plain", "tagged.wav"});
    EXPECT_EQ(plain.exitCode, 0) << plain.err.toStdString();
    EXPECT_TRUE(readId3(nativePath("plain/tagged.mp3").toStdString()).empty());
    ASSERT_EQ(::stat(nativePath("plain/tagged.mp3").constData(), &status), 0);
    // The counterpart to the run above: without --preserve-time the MP3 keeps the time at which it
    // was written.
    EXPECT_NE(status.st_mtim.tv_sec, 1234567890);
}

}  // namespace
