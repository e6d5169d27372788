// Batches as a user runs them: several files at once in worker processes,
// their lines in order, interrupts, the folders under -o, --update,
// --files-from, --shard (also spread by GNU parallel) and the JSON lines.

#include "CliProgram.h"

#include <QDirIterator>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QStandardPaths>
#include <QThread>

#include <gtest/gtest.h>

#include <csignal>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>

using namespace gogotest;

namespace {

const SampleCoding cd{2, 44100, 16};

// Each line of `out` as a JSON object; a line that is none fails the test.
std::vector<QJsonObject> jsonLines(const QByteArray &out)
{
    std::vector<QJsonObject> objects;
    for (const QByteArray &line : out.split('\n')) {
        // The newline that ends the last line leaves an empty piece after it.
        if (line.isEmpty())
            continue;
        QJsonParseError error;
        const QJsonDocument document = QJsonDocument::fromJson(line, &error);
        EXPECT_TRUE(error.error == QJsonParseError::NoError && document.isObject()) << line.constData();
        // EXPECT does not return, so a broken line still adds an object, an empty one, and the
        // number of objects stays that of the lines.
        objects.push_back(document.object());
    }
    return objects;
}

// The name a JSON line gives, as bytes.
QByteArray fileOf(const QJsonObject &object)
{
    // The hex form goes first because it keeps bytes that are no UTF-8: 636166e92e776176 gives
    // back caf\xe9.wav, which toUtf8() on a text could not.
    if (object.contains("file_hex"))
        return QByteArray::fromHex(object.value("file_hex").toString().toLatin1());
    return object.value("file").toString().toUtf8();
}

// The states of each file, in the order of the lines.
std::map<QByteArray, QStringList> statesByFile(const std::vector<QJsonObject> &lines)
{
    std::map<QByteArray, QStringList> states;
    for (const QJsonObject &line : lines) {
        // The first line of a file creates its list. Only neighbouring progress lines merge:
        // started, progress, progress, converted becomes started, progress, converted, but a
        // progress after the end would still show.
        QStringList &file = states[fileOf(line)];
        const QString state = line.value("state").toString();
        // Progress as often as it comes: once is enough to compare.
        if (state != "progress" || file.isEmpty() || file.back() != "progress")
            file << state;
    }
    return states;
}

// Whether `condition` holds before the program ends, looking every 10 ms.
bool holdsWhileRunning(ChildProcess &cli, const std::function<bool()> &condition)
{
    while (!condition() && cli.runsAfter(10)) {
    }
    // Asked once more, as the condition may have come true during the last wait, in which the
    // program ended. It is called many times, so it must bear repeating and stay true for a
    // moment.
    return condition();
}

class CliBatch : public CliProgram {
protected:
    // Worker processes of ours still there: started here, with --worker.
    int workersLeft() const
    {
        int count = 0;
        for (const auto &[pid, commandLine] : processesHere())
            count += commandLine.contains("--worker") ? 1 : 0;
        return count;
    }

    // Waits (within the hang limit) until the workers are gone.
    bool workersEnd() const
    {
        // Up to 6000 looks 10 ms apart; the time the looks take is not counted, so the real limit
        // is somewhat longer.
        for (int waited = 0; waited < 60000; waited += 10) {
            if (workersLeft() == 0)
                return true;
            QThread::msleep(10);
        }
        return false;
    }

    // The names are relative to the test's folder, not to `folder`: "out" yields
    // "out/a/track01.mp3", which path() and decodedSeconds() take as it is. They are sorted
    // because QDirIterator promises no order. Names with a leading dot are found only if `filters`
    // includes QDir::Hidden.
    QStringList filesBelow(const QString &folder, const QString &pattern, QDir::Filters filters = QDir::Files) const
    {
        QStringList found;
        QDirIterator it(path(folder), {pattern}, filters, QDirIterator::Subdirectories);
        while (it.hasNext())
            found << QDir(dir_.path()).relativeFilePath(it.next());
        found.sort();
        return found;
    }

    // Sets the access time as well, both to whole seconds, so that two files given the same number
    // have exactly equal times. A failed ASSERT here leaves this helper, not the test that called
    // it.
    void setModified(const QByteArray &name, time_t seconds)
    {
        const struct timespec times[2] = {{seconds, 0}, {seconds, 0}};
        ASSERT_EQ(::utimensat(AT_FDCWD, nativePath(name).constData(), times, 0), 0) << name.constData();
    }
};

// One file per processor while there are more files than processors; then
// shares, so that the last file gets all. Each worker says what its file
// was given; the lines for people keep the order of the files, however the
// files end.
TEST_F(CliBatch, ConvertsSeveralFilesAtOnceOnTheirShareOfTheProcessors)
{
    // `processors` is in the order of the files. A share follows from the files not yet started,
    // whatever their length: with 4 processors and two files the first gets 4 / 2 = 2 and the last
    // 4 / 1 = 4. With 2 processors and five files the first four get 1 and the last 2.
    const struct {
        const char *what;
        QByteArray threads;
        std::vector<double> seconds;
        std::vector<int> processors;
    } cases[] = {
        {"more files than processors", "2", {1, 1, 1, 1, 1}, {1, 1, 1, 1, 2}},
        {"fewer files than processors", "4", {1, 1}, {2, 4}},
        {"a long file first", "2", {8, 0.5, 0.5, 0.5}, {1, 1, 1, 2}},
        {"a long file last", "2", {0.5, 0.5, 0.5, 8}, {1, 1, 1, 2}},
    };
    int number = 0;
    for (const auto &c : cases) {
        // A folder of its own keeps the files of one case out of the next. With fewer than ten
        // files, the names f0, f1 and so on sort as their numbers do, which the comparisons below
        // rely on.
        const QByteArray folder = "batch" + QByteArray::number(++number);
        ASSERT_TRUE(QDir(dir_.path()).mkdir(folder));
        QByteArray inOrder;
        for (std::size_t i = 0; i < c.seconds.size(); ++i) {
            const QByteArray name = folder + "/f" + QByteArray::number(qulonglong(i));
            writeTone(name + ".wav", cd, c.seconds[i]);
            inOrder += name + ".wav -> " + name + ".mp3\n";
        }

        const ChildRun json = runCli({"--threads", c.threads, "--progress", "json", folder});
        ASSERT_EQ(json.exitCode, 0) << c.what << ": " << json.err.toStdString();
        // Live, the files' lines interleave: by name, in the order of the files.
        std::map<QByteArray, int> given;
        // Only the started lines are read for the share; the map then sorts them by file name,
        // whichever worker spoke first.
        for (const QJsonObject &line : jsonLines(json.out)) {
            if (line.value("state") == "started")
                given[fileOf(line)] = line.value("processors").toInt();
        }
        std::vector<int> processors;
        for (const auto &[file, count] : given)
            processors.push_back(count);
        EXPECT_EQ(processors, c.processors) << c.what << "\n" << json.out.constData();

        // The same folder again: without --update the MP3s of the first run are made anew, so the
        // output must name every file. Here the order of the lines is compared as it comes, with
        // no sorting.
        const ChildRun people = runCli({"--threads", c.threads, folder});
        ASSERT_EQ(people.exitCode, 0) << c.what << ": " << people.err.toStdString();
        EXPECT_EQ(people.out, inOrder) << c.what;
        EXPECT_TRUE(people.err.endsWith(QByteArray::number(qulonglong(c.seconds.size())) + " converted, 0 failed\n"))
            << people.err.toStdString();
        for (std::size_t i = 0; i < c.seconds.size(); ++i)
            EXPECT_NEAR(decodedSeconds(folder + "/f" + QByteArray::number(qulonglong(i)) + ".mp3"), c.seconds[i], 0.01)
                << c.what << " " << i;
    }
}

// Every way a batch is stopped while two workers encode, killing included:
// no temporary file (where the file system has no unnamed ones), no partial
// MP3, no worker left.
TEST_F(CliBatch, AnInterruptStopsEveryWorkerAndLeavesNothingBehind)
{
    // A minute of sound each keeps the encoders busy long enough for the signal to meet them at
    // work. Four files for two workers also leave two that must not start afterwards.
    for (const char *name : {"long/a.wav", "long/b.wav", "long/c.wav", "long/d.wav"}) {
        QDir(dir_.path()).mkpath("long");
        writeTone(name, cd, 60);
    }
    // The first three end in the same exit code, as the program handles them itself. SIGKILL
    // cannot be handled, so the program has no chance to stop its workers or to clean up, and they
    // must still be gone soon after.
    const struct {
        int number;
        int exitCode;
    } stops[] = {{SIGINT, 130}, {SIGTERM, 130}, {SIGHUP, 130}, {SIGKILL, -1}};
    for (const auto &s : stops) {
        // MP3s finished in an earlier round would otherwise be judged as this round's.
        QDir(path("out")).removeRecursively();
        const auto cli = startCli({"--threads", "2", "--priority", "normal", "-o", "out", "long"});
        // The temporary files looked for have a leading dot, hence QDir::Hidden; without it the
        // list would be empty whatever was left.
        const auto temporary = [&] { return filesBelow("out", ".*", QDir::Files | QDir::Hidden); };
        const QByteArray outputs = QFile::encodeName(QFileInfo(dir_.path()).canonicalFilePath()) + "/out";
        // The signal waits until two processes have an output open. Sent earlier, it could find
        // nothing to leave behind, and the checks below would pass without showing anything.
        ASSERT_TRUE(holdsWhileRunning(*cli, [&] { return processesWritingInto(outputs) == 2; })) << s.number;
        cli->signal(s.number);
        const ChildRun run = cli->finish();

        EXPECT_EQ(run.exitCode, s.exitCode) << s.number << ": " << run.err.toStdString();
        // Comes before the look at the folder: a worker still alive might yet create or remove a
        // file there.
        EXPECT_TRUE(workersEnd()) << s.number;
        EXPECT_EQ(temporary(), QStringList()) << s.number;
        // No MP3 at all is fine here, but one that exists must have its full 60 seconds; a shorter
        // one would be a partial file under a final name.
        for (const QString &mp3 : filesBelow("out", "*.mp3"))
            EXPECT_NEAR(decodedSeconds(mp3.toUtf8()), 60.0, 0.01) << s.number << " " << mp3.toStdString();
        // One message for each of the two files under way, and none for the two that had not
        // started. After SIGKILL nothing can be expected on the error output.
        if (s.exitCode == 130) {
            EXPECT_EQ(run.err.count("stopped, nothing written"), 2) << run.err.toStdString();
        }
    }
}

// The given folder's own name is left out: music/a/track01.wav becomes out/a/track01.mp3, while a
// file given by itself goes straight into out. Three files share a name but differ in length, so a
// mix-up shows as a wrong duration.
TEST_F(CliBatch, MirrorsTheFoldersGivenUnderTheOutputFolder)
{
    QDir(dir_.path()).mkpath("music/a/deep");
    QDir(dir_.path()).mkpath("music/b");
    writeTone("music/a/track01.wav", cd, 0.5);
    writeTone("music/a/deep/track01.wav", cd, 0.75);
    writeTone("music/b/track01.wav", cd, 0.25);
    writeTone("single.wav", cd, 1.0);

    const ChildRun run = runCli({"-o", "out", "music/", "single.wav"});
    ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
    const struct {
        QByteArray mp3;
        double seconds;
    } expected[] = {{"out/a/track01.mp3", 0.5},
                    {"out/a/deep/track01.mp3", 0.75},
                    {"out/b/track01.mp3", 0.25},
                    {"out/single.mp3", 1.0}};
    for (const auto &e : expected)
        EXPECT_NEAR(decodedSeconds(e.mp3), e.seconds, 0.01) << e.mp3.constData();
    // Exactly the four above, so no file was written a second time in another place.
    EXPECT_EQ(filesBelow("out", "*.mp3").size(), 4);
}

TEST_F(CliBatch, UpdateSkipsWhatIsUpToDate)
{
    writeTone("fresh.wav", cd, 0.25);
    writeTone("stale.wav", cd, 0.25);
    writeTone("new.wav", cd, 0.25);
    writeTone("same.wav", cd, 0.25);
    // Three bytes that are no MP3: files holding them are skipped all the same, so the times
    // decide and not the content, and any rewriting shows in the comparison below.
    const Bytes old{'o', 'l', 'd'};
    for (const QByteArray name : {"fresh", "stale", "same"})
        writeFile(nativePath(name + ".mp3").toStdString(), old);
    // One second decides: fresh.mp3 is newer than its WAV, stale.mp3 older, and same.mp3 equally
    // old, which counts as up to date. new.wav has no MP3 to compare with.
    setModified("fresh.wav", 1000000000);
    setModified("fresh.mp3", 1000000001);
    setModified("stale.wav", 1000000001);
    setModified("stale.mp3", 1000000000);
    // As --preserve-time leaves them.
    setModified("same.wav", 1000000000);
    setModified("same.mp3", 1000000000);

    const ChildRun run = runCli({"--update", "fresh.wav", "new.wav", "same.wav", "stale.wav"});
    ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
    EXPECT_EQ(run.out, QByteArray("fresh.wav: skipped, fresh.mp3 is up to date\n"
                                  "new.wav -> new.mp3\n"
                                  "same.wav: skipped, same.mp3 is up to date\n"
                                  "stale.wav -> stale.mp3\n"));
    EXPECT_TRUE(run.err.endsWith("wavforge-cli: 2 converted, 2 skipped, 0 failed\n")) << run.err.toStdString();
    EXPECT_EQ(readFile(nativePath("fresh.mp3").toStdString()), old);
    EXPECT_EQ(readFile(nativePath("same.mp3").toStdString()), old);
    // The three old bytes have been replaced by a whole MP3.
    EXPECT_NEAR(decodedSeconds("stale.mp3"), 0.25, 0.01);
}

TEST_F(CliBatch, ReadsTheFilesFromAList)
{
    QDir(dir_.path()).mkpath("sub");
    writeTone("a.wav", cd, 0.25);
    writeTone("sub/b.wav", cd, 0.5);
    // A name with a newline in it can be listed only with NUL as the separator; the next one is no
    // valid UTF-8 and must pass through as bytes.
    writeTone("new\nline.wav", cd, 0.75);
    writeTone("caf\xe9.wav", cd, 1.0);
    writeTone("unlisted.wav", cd, 0.25);
    // Holds a.wav, the folder sub and an empty line. The folder stands for the WAV file in it, and
    // the empty line must cause no failure.
    writeFile(nativePath("lines.txt").toStdString(), Bytes{'a', '.', 'w', 'a', 'v', '\n', 's', 'u', 'b', '\n', '\n'});
    // The length is given because the text would otherwise end at its first NUL: 12 bytes and a
    // NUL, then 8 bytes and a NUL, make 22.
    const QByteArray nulList("new\nline.wav\0caf\xe9.wav\0", 22);
    writeFile(nativePath("nul.txt").toStdString(), Bytes(nulList.begin(), nulList.end()));
    // `input` goes to standard input, which "-" names as the list. A file given as an argument is
    // converted besides the listed ones, and -0 and --null mean the same.
    const struct {
        const char *what;
        QList<QByteArray> arguments;
        QByteArray input;
        std::vector<std::pair<QByteArray, double>> mp3s;
    } cases[] = {
        {"lines", {"--files-from", "lines.txt"}, {}, {{"a.mp3", 0.25}, {"sub/b.mp3", 0.5}}},
        {"lines and a file", {"--files-from", "lines.txt", "caf\xe9.wav"}, {}, {{"a.mp3", 0.25}, {"caf\xe9.mp3", 1.0}}},
        {"NUL", {"--files-from", "nul.txt", "-0"}, {}, {{"new\nline.mp3", 0.75}, {"caf\xe9.mp3", 1.0}}},
        {"standard input", {"--files-from", "-"}, "caf\xe9.wav\nsub\n", {{"caf\xe9.mp3", 1.0}, {"sub/b.mp3", 0.5}}},
        {"standard input, NUL", {"--null", "--files-from", "-"}, nulList, {{"new\nline.mp3", 0.75}}},
    };
    for (const auto &c : cases) {
        // An MP3 left by the case before would hide one that this case failed to write. The name
        // that is no UTF-8 is removed by its native bytes, without the way through QString.
        for (const QString &mp3 : filesBelow(".", "*.mp3"))
            QFile::remove(path(mp3));
        ::unlink(nativePath("caf\xe9.mp3").constData());

        const ChildRun run = runCli(c.arguments, c.input);
        EXPECT_EQ(run.exitCode, 0) << c.what << ": " << run.err.toStdString();
        for (const auto &[mp3, seconds] : c.mp3s)
            EXPECT_NEAR(decodedSeconds(mp3), seconds, 0.01) << c.what << ": " << mp3.toHex().constData();
        // Lies beside the listed files, so it would show if the folder were read instead of the
        // list.
        EXPECT_FALSE(QFile::exists(path("unlisted.mp3"))) << c.what;
    }
}

// Every shard of one folder, one after another: each file converted once.
TEST_F(CliBatch, ShardsConvertEveryFileExactlyOnce)
{
    QDir(dir_.path()).mkpath("music/x");
    const QList<QByteArray> wavs{"music/1.wav",   "music/2.wav",   "music/3.wav", "music/x/4.wav",
                                 "music/x/5.wav", "music/x/6.wav", "music/7.wav"};
    for (const QByteArray &wav : wavs)
        writeTone(wav, cd, 0.1);
    // The output of the three runs is joined, so that a file converted by two shards counts twice
    // and a forgotten one not at all.
    QByteArray converted;
    QList<int> sizes;
    for (const QByteArray shard : {"1/3", "2/3", "3/3"}) {
        const ChildRun run = runCli({"--shard", shard, "-o", "out", "music"});
        EXPECT_EQ(run.exitCode, 0) << run.err.toStdString();
        converted += run.out;
        sizes << int(run.out.count("->"));
    }
    // Seven files dealt in turn to three shards: the first gets the 1st, 4th and 7th, the others
    // two each.
    EXPECT_EQ(sizes, (QList<int>{3, 2, 2}));
    for (const QByteArray &wav : wavs)
        EXPECT_EQ(converted.count(wav + " -> "), 1) << wav.constData() << "\n" << converted.constData();
    // The shards share one output folder, and the number of MP3s there shows that none replaced
    // another's.
    EXPECT_EQ(filesBelow("out", "*.mp3").size(), wavs.size());
}

// The line docs/cli.md gives, run here.
TEST_F(CliBatch, GnuParallelSpreadsTheShards)
{
    const QString parallel = QStandardPaths::findExecutable(QStringLiteral("parallel"));
    if (parallel.isEmpty())
        GTEST_SKIP() << "GNU parallel is not installed";
    QDir(dir_.path()).mkpath("music/a");
    QStringList wavs;
    for (int i = 0; i < 8; ++i) {
        // Even numbers go into music and odd ones into music/a, as in music/0.wav and
        // music/a/1.wav, so the shares cut across folders.
        const QString wav = QStringLiteral("music/%1%2.wav").arg(i % 2 ? "a/" : "").arg(i);
        writeTone(wav.toUtf8(), cd, 0.1);
        wavs << wav;
    }
    QProcess run;
    run.setWorkingDirectory(dir_.path());
    // parallel puts each value after ":::" in place of {}, which makes three runs at once, with
    // the shards 1/3, 2/3 and 3/3. There is no -o, so the MP3s appear beside their WAVs.
    run.start(parallel,
              {"-j3", WAVFORGE_CLI_PATH, "--threads", "1", "--shard", "{}/3", "music/", ":::", "1", "2", "3"});
    ASSERT_TRUE(run.waitForFinished(60000));
    const QByteArray out = run.readAllStandardOutput();
    // parallel's exit code is 0 only if none of its jobs failed.
    EXPECT_EQ(run.exitCode(), 0) << run.readAllStandardError().toStdString();
    for (const QString &wav : wavs) {
        EXPECT_EQ(out.count(wav.toUtf8() + " -> "), 1) << wav.toStdString() << "\n" << out.constData();
        // Dropping the last three letters keeps the dot: music/a/1.wav gives music/a/1. and then
        // mp3.
        EXPECT_NEAR(decodedSeconds(wav.chopped(3).toUtf8() + "mp3"), 0.1, 0.03) << wav.toStdString();
    }
}

TEST_F(CliBatch, JsonLinesTellEachFilesStates)
{
    writeTone("good.wav", cd, 5.0);
    writeTone("caf\xe9.wav", cd, 0.25);
    writeTone("fresh.wav", cd, 0.25);
    writeFile(nativePath("fresh.mp3").toStdString(), Bytes{'m'});
    // The WAV is dated long past and the MP3 was written just now, so --update skips it in both
    // rounds.
    setModified("fresh.wav", 1000000000);
    writeFile(nativePath("bad.wav").toStdString(), Bytes{'n', 'o', 'n', 'e'});
    // Two files at once or one after the other: the states of each file must be the same, though
    // the lines of different files may interleave. Hence the comparison by file.
    const QList<QByteArray> threads[] = {{"--threads", "2"}, {"--threads", "1"}};
    for (const QList<QByteArray> &processors : threads) {
        // --update would skip these two in the second round if the first round's MP3s were still
        // there.
        QFile::remove(path("good.mp3"));
        ::unlink(nativePath("caf\xe9.mp3").constData());
        const ChildRun run = runCli(
            processors
            + QList<QByteArray>{"--update", "--progress", "json", "good.wav", "bad.wav", "fresh.wav", "caf\xe9.wav"});
        // One bad file makes the exit code 1, yet the files after it are still converted.
        EXPECT_EQ(run.exitCode, 1) << run.err.toStdString();
        const std::vector<QJsonObject> lines = jsonLines(run.out);
        // A skipped file is never reported as started, and one that fails on opening has no
        // progress. The many progress lines of good.wav have become one in statesByFile.
        const std::map<QByteArray, QStringList> expected{
            {"good.wav", {"started", "progress", "converted"}},
            {"bad.wav", {"started", "failed"}},
            {"fresh.wav", {"skipped"}},
            {"caf\xe9.wav", {"started", "progress", "converted"}},
        };
        EXPECT_EQ(statesByFile(lines), expected) << run.out.constData();
        for (const QJsonObject &line : lines) {
            const QString state = line.value("state").toString();
            if (state == "progress") {
                EXPECT_LE(line.value("frames_done").toInteger(), line.value("frames_total").toInteger());
            } else if (state == "failed") {
                EXPECT_TRUE(line.value("error").toString().contains("not a WAV file"))
                    << line.value("error").toString().toStdString();
            } else if (state == "converted" || state == "skipped") {
                // Source and output differ in their last three letters alone, as the MP3 lies
                // beside its WAV.
                EXPECT_EQ(line.value("output").toString().chopped(3), line.value("file").toString().chopped(3));
            }
        }
        EXPECT_TRUE(run.err.endsWith("wavforge-cli: 2 converted, 1 skipped, 1 failed\n")) << run.err.toStdString();
        EXPECT_NEAR(decodedSeconds("caf\xe9.mp3"), 0.25, 0.01);
    }
}

}  // namespace
