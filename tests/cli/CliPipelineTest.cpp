// The command line as scripts and pipelines use it: collisions decided alike
// in every shard, lists that keep an archive's layout, the MP3 on standard
// output, quiet runs, the summary, lists from Windows, names with control
// characters, and a caller that ignores SIGINT.

#include "CliProgram.h"

#include <gtest/gtest.h>

#include <csignal>
#include <map>
#include <vector>

using namespace gogotest;

namespace {

const SampleCoding cd{2, 44100, 16};

class CliPipeline : public CliProgram {
protected:
    // The runs of shards 1/n to n/n (one plain run for n = 1), put together.
    ChildRun runShards(int n, const QList<QByteArray> &arguments)
    {
        ChildRun all{0, {}, {}};
        for (int k = 1; k <= n; ++k) {
            QList<QByteArray> shard = arguments;
            if (n > 1)
                shard = QList<QByteArray>{"--shard", QByteArray::number(k) + '/' + QByteArray::number(n)} + arguments;
            const ChildRun run = runCli(shard);
            EXPECT_TRUE(run.exitCode == 0 || run.exitCode == 1) << run.err.toStdString();
            all.exitCode += run.exitCode;
            all.out += run.out;
            all.err += run.err;
        }
        return all;
    }

    QByteArray readAll(const QString &name) const
    {
        QFile file(path(name));
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }
};

// Two inputs that map to one MP3: the first of the whole list wins and the
// other fails with the same reason, in whichever shard holds it, however
// the list is split.
TEST_F(CliPipeline, DecidesCollisionsOnTheWholeListInEveryShard)
{
    QDir top(dir_.path());
    for (const char *folder : {"case/d", "two/a", "two/b", "named/p", "named/q", "linked/real"})
        ASSERT_TRUE(top.mkpath(folder));
    ASSERT_TRUE(QFile::link(path("linked/real"), path("linked/link")));
    // The durations tell which input an MP3 was made from.
    writeTone("case/d/x.WAV", cd, 0.2);
    writeTone("case/d/x.wav", cd, 0.1);
    writeTone("case/d/other.wav", cd, 0.1);
    writeTone("two/a/x.wav", cd, 0.1);
    writeTone("two/b/x.wav", cd, 0.2);
    writeTone("two/b/y.wav", cd, 0.1);
    writeTone("named/p/y.wav", cd, 0.3);
    writeTone("named/q/y.wav", cd, 0.2);
    writeTone("linked/real/z.wav", cd, 0.2);
    writeTone("linked/real/w.wav", cd, 0.1);
    const struct {
        QList<QByteArray> arguments;
        const char *mp3;  // what the winner made
        double seconds;
        const char *loser;
        int converted;
    } cases[] = {
        {{"case/d"}, "case/d/x.mp3", 0.2, "case/d/x.wav", 2},
        {{"-o", "out", "two/a", "two/b"}, "out/x.mp3", 0.1, "two/b/x.wav", 2},
        {{"-o", "out", "named/q/y.wav", "named/p/y.wav"}, "out/y.mp3", 0.2, "named/p/y.wav", 1},
        {{"-o", "out", "--name", "{folder}", "two/b/y.wav", "two/b/x.wav"}, "out/b.mp3", 0.1, "two/b/x.wav", 1},
        {{"linked/link/z.wav", "linked/real"}, "linked/link/z.mp3", 0.2, "linked/real/z.wav", 2},
    };
    for (const auto &c : cases) {
        for (int shards = 1; shards <= 3; ++shards) {
            QDir(path("out")).removeRecursively();
            for (const char *old : {"case/d/x.mp3", "case/d/other.mp3", "linked/real/z.mp3", "linked/real/w.mp3"})
                QFile::remove(path(old));
            const ChildRun run = runShards(shards, c.arguments);
            const std::string what = c.arguments.join(' ').toStdString() + " in " + std::to_string(shards);
            EXPECT_EQ(run.exitCode, 1) << what << ": " << run.err.toStdString();
            EXPECT_EQ(run.err.count("would replace the MP3 made from"), 1) << what << ": " << run.err.toStdString();
            EXPECT_EQ(run.err.count(QByteArray(c.loser) + ": "), 1) << what << ": " << run.err.toStdString();
            EXPECT_EQ(run.out.count(" -> "), c.converted) << what << ": " << run.out.toStdString();
            EXPECT_NEAR(decodedSeconds(c.mp3), c.seconds, 0.01) << what;
        }
    }
}

// With --if-exists skip the first of the whole list to want a name writes it
// and the others are skipped, as an MP3 there before the run is, however the
// list is split and whichever shard runs first.
TEST_F(CliPipeline, SkipsTheSameFilesInEveryShard)
{
    QDir top(dir_.path());
    for (const char *folder : {"two/a", "two/b"})
        ASSERT_TRUE(top.mkpath(folder));
    writeTone("two/a/x.wav", cd, 0.1);
    writeTone("two/b/x.wav", cd, 0.2);
    writeTone("two/b/y.wav", cd, 0.3);
    for (int shards = 1; shards <= 3; ++shards) {
        QDir(path("out")).removeRecursively();
        ASSERT_TRUE(top.mkpath("out"));
        writeFile(path("out/a.mp3").toStdString(), {'o', 'l', 'd'});
        const ChildRun run = runShards(shards, {"-o", "out", "--name", "{folder}", "--if-exists", "skip", "two/b/y.wav",
                                                "two/b/x.wav", "two/a/x.wav"});
        const std::string what = std::to_string(shards) + " shards: " + run.out.toStdString() + run.err.toStdString();
        EXPECT_EQ(run.exitCode, 0) << what;
        EXPECT_EQ(run.out.count(" -> "), 1) << what;
        EXPECT_EQ(run.out.count("two/b/x.wav: skipped, "), 1) << what;
        EXPECT_EQ(run.out.count("two/a/x.wav: skipped, "), 1) << what;
        EXPECT_NEAR(decodedSeconds("out/b.mp3"), 0.3, 0.01) << what;
        EXPECT_EQ(readAll("out/a.mp3"), QByteArray("old")) << what;
    }
}

// `--base`: a listed file takes its place below the base under -o, as a
// folder argument's files do, so that --update sees the MP3s either run made.
TEST_F(CliPipeline, ListedFilesKeepTheirPlaceBelowTheBase)
{
    for (const char *folder : {"archive/a/b", "elsewhere"})
        ASSERT_TRUE(QDir(dir_.path()).mkpath(folder));
    for (const char *wav : {"archive/1.wav", "archive/a/2.wav", "archive/a/b/2.wav", "elsewhere/3.wav"})
        writeTone(wav, cd, 0.1);
    // As find prints them: absolute, one through "./" and "..".
    const QByteArray list = QFile::encodeName(path("archive/1.wav")) + '\0' + "./archive/a/2.wav" + '\0'
                            + "archive/a/../a/b/2.wav" + '\0' + "elsewhere/3.wav" + '\0';
    const ChildRun run = runCli({"--files-from", "-", "-0", "--base", "archive", "-o", "mp3"}, list);
    ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
    for (const char *mp3 : {"mp3/1.mp3", "mp3/a/2.mp3", "mp3/a/b/2.mp3", "mp3/3.mp3"})
        EXPECT_NEAR(decodedSeconds(mp3), 0.1, 0.01) << mp3;

    // The folder run finds them all up to date, and the list run those of the folder run.
    const ChildRun folder = runCli({"--update", "-o", "mp3", "archive"});
    EXPECT_EQ(folder.exitCode, 0) << folder.err.toStdString();
    EXPECT_EQ(folder.out.count("is up to date"), 3) << folder.out.toStdString();
    QDir(path("mp3/a/b")).removeRecursively();
    const ChildRun again = runCli({"--update", "--files-from", "-", "-0", "--base", "archive", "-o", "mp3"}, list);
    EXPECT_EQ(again.out.count("is up to date"), 3) << again.out.toStdString();
    EXPECT_EQ(again.out.count(" -> "), 1) << again.out.toStdString();
    EXPECT_NEAR(decodedSeconds("mp3/a/b/2.mp3"), 0.1, 0.01);

    EXPECT_EQ(runCli({"--base", "nowhere", "-o", "mp3", "archive"}).err,
              QByteArray("wavforge-cli: --base nowhere is no folder\n"));
}

// `-o -` writes exactly the bytes a file would get, and nothing else; the
// lines for people go to standard error.
TEST_F(CliPipeline, WritesTheMp3ToStandardOutput)
{
    writeTone("a.wav", cd, 0.5);
    const QByteArray wav = readAll(QStringLiteral("a.wav"));
    const struct {
        QList<QByteArray> toFile;
        QList<QByteArray> toStandardOutput;
        QByteArray input;
    } cases[] = {
        {{"-o", "files", "a.wav"}, {"-o", "-", "a.wav"}, {}},
        {{"-V", "2", "-o", "files/a.mp3", "-"}, {"-V", "2", "-o", "-", "-"}, wav},
    };
    for (const auto &c : cases) {
        QDir(path("files")).removeRecursively();
        ASSERT_TRUE(QDir(dir_.path()).mkpath("files"));
        ASSERT_EQ(runCli(c.toFile, c.input).exitCode, 0);
        const ChildRun run = runCli(c.toStandardOutput, c.input);
        EXPECT_EQ(run.exitCode, 0) << run.err.toStdString();
        const QByteArray file = readAll(QStringLiteral("files/a.mp3"));
        ASSERT_FALSE(file.isEmpty());
        EXPECT_TRUE(run.out == file) << run.out.size() << " bytes against " << file.size();
        EXPECT_TRUE(run.err.endsWith(" -> (standard output)\n")) << run.err.toStdString();
    }
    EXPECT_EQ(QDir(dir_.path()).entryList({"-*"}), QStringList());

    writeTone("b.wav", cd, 0.1);
    const ChildRun several = runCli({"-o", "-", "a.wav", "b.wav"});
    EXPECT_EQ(several.exitCode, 2);
    EXPECT_EQ(several.out, QByteArray());
    EXPECT_EQ(several.err,
              QByteArray("wavforge-cli: -o - writes the MP3 of one input to standard output, not of 2 files\n"));

    // On a terminal: `script` gives the program one.
    const QByteArray command = QByteArrayLiteral(WAVFORGE_CLI_PATH) + " -o - a.wav";
    const auto terminal = std::make_unique<ChildProcess>("/usr/bin/script", QFile::encodeName(dir_.path()),
                                                         QList<QByteArray>{"-qec", command, "/dev/null"});
    const ChildRun refused = terminal->finish();
    EXPECT_EQ(refused.exitCode, 2);
    EXPECT_TRUE(refused.out.contains("standard output, which is a terminal")) << refused.out.toStdString();
    EXPECT_EQ(refused.out.count("ID3"), 0);
}

// Quiet: the failures and nothing else; loud: a summary of every outcome.
TEST_F(CliPipeline, QuietRunsShowOnlyErrorsAndSummariesCountEveryOutcome)
{
    writeTone("good.wav", cd, 0.1);
    writeTone("fresh.wav", cd, 0.1);
    ASSERT_EQ(runCli({"fresh.wav"}).exitCode, 0);
    writeFile(nativePath("bad.wav").toStdString(), Bytes{'n', 'o', 'n', 'e'});
    for (const QByteArray threads : {"1", "2"}) {
        QFile::remove(path("good.mp3"));
        const ChildRun quiet = runCli({"-q", "--update", "--threads", threads, "good.wav", "bad.wav", "fresh.wav"});
        EXPECT_EQ(quiet.exitCode, 1);
        EXPECT_EQ(quiet.out, QByteArray());
        EXPECT_TRUE(quiet.err.startsWith("wavforge-cli: bad.wav: ")) << quiet.err.toStdString();
        EXPECT_EQ(quiet.err.count('\n'), 1) << quiet.err.toStdString();
        EXPECT_NEAR(decodedSeconds("good.mp3"), 0.1, 0.01);

        QFile::remove(path("good.mp3"));
        const ChildRun loud = runCli({"--update", "--threads", threads, "good.wav", "bad.wav", "fresh.wav"});
        EXPECT_TRUE(loud.err.endsWith("wavforge-cli: 1 converted, 1 skipped, 1 failed\n")) << loud.err.toStdString();
    }
}

// After Ctrl-C the summary says what was stopped and what never began.
TEST_F(CliPipeline, TheSummaryAfterAnInterruptCountsStoppedAndUnstartedFiles)
{
    for (const char *name : {"a.wav", "b.wav", "c.wav", "d.wav", "e.wav"})
        writeTone(name, cd, 60);
    const struct {
        QByteArray threads;
        const char *summary;
    } cases[] = {
        {"1", "wavforge-cli: 0 converted, 1 stopped, 0 failed, 4 not started\n"},
        {"2", "wavforge-cli: 0 converted, 2 stopped, 0 failed, 3 not started\n"},
    };
    const QByteArray outputs = QFile::encodeName(QFileInfo(dir_.path()).canonicalFilePath());
    for (const auto &c : cases) {
        const auto cli = startCli({"--threads", c.threads, "a.wav", "b.wav", "c.wav", "d.wav", "e.wav"});
        const int running = c.threads.toInt();
        ASSERT_TRUE(cli->waitUntil([&] { return processesWritingInto(outputs) == running; }));
        cli->signal(SIGINT);
        const ChildRun run = cli->finish();
        EXPECT_EQ(run.exitCode, 130);
        EXPECT_TRUE(run.err.endsWith(c.summary)) << run.err.toStdString();
    }
}

// A list from Windows: CR LF lines. A name with a control character is
// shown escaped, so that it neither returns the cursor nor splits the line.
TEST_F(CliPipeline, TakesCrLfListsAndShowsControlCharactersEscaped)
{
    writeTone("a.wav", cd, 0.1);
    writeTone("tab\there.wav", cd, 0.1);
    const ChildRun run = runCli({"--files-from", "-", "-o", "out"}, "a.wav\r\ntab\there.wav\r\nmissing\x01.wav\r\n");
    EXPECT_EQ(run.exitCode, 1) << run.err.toStdString();
    EXPECT_EQ(run.out, QByteArray("a.wav -> out/a.mp3\ntab\\there.wav -> out/tab\\there.mp3\n"));
    EXPECT_TRUE(run.err.startsWith("wavforge-cli: missing\\x01.wav: cannot open the file")) << run.err.toStdString();
    EXPECT_NEAR(decodedSeconds("out/tab\there.mp3"), 0.1, 0.01);
}

// `cmd &` in a script starts the program with SIGINT ignored: then no file,
// in a worker or not, stops at SIGINT.
TEST_F(CliPipeline, ACallerThatIgnoresSigintKeepsEveryFileRunning)
{
    for (const char *name : {"a.wav", "b.wav", "c.wav"})
        writeTone(name, cd, 20);
    const QByteArray outputs = QFile::encodeName(QFileInfo(dir_.path()).canonicalFilePath());
    for (const QByteArray threads : {"1", "3"}) {
        for (const char *mp3 : {"a.mp3", "b.mp3", "c.mp3"})
            QFile::remove(path(mp3));
        const auto cli =
            std::make_unique<ChildProcess>("/bin/sh", QFile::encodeName(dir_.path()),
                                           QList<QByteArray>{"-c", "trap '' INT; exec \"$0\" \"$@\"", WAVFORGE_CLI_PATH,
                                                             "--threads", threads, "a.wav", "b.wav", "c.wav"});
        ASSERT_TRUE(cli->waitUntil([&] { return processesWritingInto(outputs) == threads.toInt(); }));
        // As a terminal's Ctrl-C would: to the program and its workers.
        for (const auto &[pid, commandLine] : processesHere())
            ::kill(pid, SIGINT);
        const ChildRun run = cli->finish();
        EXPECT_EQ(run.exitCode, 0) << threads.constData() << ": " << run.err.toStdString();
        EXPECT_EQ(run.out.count(" -> "), 3) << run.out.toStdString();
        for (const char *mp3 : {"a.mp3", "b.mp3", "c.mp3"})
            EXPECT_NEAR(decodedSeconds(mp3), 20.0, 0.01) << mp3;
    }
}

// A terminal tool runs at its caller's priority: the encoder thread is no
// SCHED_IDLE thread unless asked to be.
TEST_F(CliPipeline, EncodesAtTheCallersPriorityUnlessAskedOtherwise)
{
    writeTone("long.wav", cd, 60);
    const QByteArray outputs = QFile::encodeName(QFileInfo(dir_.path()).canonicalFilePath());
    const struct {
        QList<QByteArray> arguments;
        QByteArray policy;  // as /proc lists it: 0 SCHED_OTHER, 5 SCHED_IDLE
    } cases[] = {{{}, "0"}, {{"--priority", "idle"}, "5"}, {{"--priority", "normal"}, "0"}};
    for (const auto &c : cases) {
        const auto cli = startCli(c.arguments + QList<QByteArray>{"--threads", "1", "long.wav"});
        ASSERT_TRUE(cli->waitUntil([&] { return processesWritingInto(outputs) == 1; }));
        QByteArrayList policies;
        for (const auto &[pid, commandLine] : processesHere()) {
            QDirIterator threads(QStringLiteral("/proc/%1/task").arg(pid), QDir::Dirs | QDir::NoDotAndDotDot);
            while (threads.hasNext()) {
                const QString thread = threads.next();
                QFile name(thread + "/comm");
                QFile scheduling(thread + "/sched");
                if (!name.open(QIODevice::ReadOnly) || name.readAll() != "gogo worker\n"
                    || !scheduling.open(QIODevice::ReadOnly))
                    continue;
                for (const QByteArray &line : scheduling.readAll().split('\n')) {
                    if (line.startsWith("policy"))
                        policies << line.split(':').last().trimmed();
                }
            }
        }
        cli->signal(SIGINT);
        cli->finish();
        EXPECT_FALSE(policies.isEmpty());
        EXPECT_EQ(policies.count(c.policy), policies.size()) << c.arguments.join(' ').constData();
    }
}

}  // namespace
