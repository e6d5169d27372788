// The batch's control flow against a scripted engine: which job runs when,
// on how many processors, and what the view shows in which order. And the
// pieces it is made of: the shares of --shard, the JSON lines.

#include "Batch.h"
#include "Engine.h"
#include "FileNames.h"
#include "JsonMessages.h"
#include "ReportView.h"
#include "Shard.h"

#include <QJsonDocument>
#include <QJsonObject>

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <set>
#include <vector>

namespace {

using State = FileEvent::State;

// Starts what it is given and ends it only when the test says so.
class ScriptedEngine : public Engine {
public:
    explicit ScriptedEngine(int capacity) : capacity_(capacity) {}

    int capacity() const override { return capacity_; }
    void run(int job, const ConversionJob &conversion, int processors) override
    {
        // Noted before the signal goes out, because the batch answers within the emit and end()
        // needs the name later.
        sources_[job] = conversion.source;
        started.push_back({job, processors});
        emit reported(job, {State::Started, conversion.source});
    }
    void stop() override
    {
        stops++;
        // The batch must not call run() in answer to these reports: a new entry in `started` would
        // invalidate the loop. Jobs that have ended are passed over, so none is reported as ended
        // twice.
        for (const auto &[job, processors] : started) {
            if (!ended_.contains(job))
                end(job, State::Stopped);
        }
    }

    void end(int job, State state)
    {
        // Marked as ended before the report, since the batch may call stop() from within it, as it
        // does for a stopped file, and stop() must not report this job again.
        ended_.insert(job);
        emit reported(job, {state, sources_[job]});
    }

    // The comparison lets a test check job and processors together, in the order of the starts.
    struct Start {
        int job;
        int processors;
        bool operator==(const Start &) const = default;
    };
    std::vector<Start> started;
    int stops = 0;

private:
    int capacity_;
    std::map<int, QString> sources_;
    std::set<int> ended_;
};

class RecordingView : public ReportView {
public:
    void show(const FileEvent &event) override
    {
        // The state's number is the index, so the names must keep the order of FileEvent::State,
        // and a new state needs its name here.
        static const char *const names[] = {"started", "progress", "converted", "failed", "skipped", "stopped"};
        lines.push_back(event.file + QLatin1Char(' ') + QLatin1String(names[int(event.state)]));
    }
    void summary(const BatchCounts &counts) override
    {
        lines.push_back(QStringLiteral("summary %1 %2").arg(counts.converted).arg(counts.failed));
    }

    QStringList lines;
};

QList<ConversionJob> jobsFor(const QStringList &sources)
{
    QList<ConversionJob> jobs;
    // "a" becomes a job from a to a.mp3, neither refused nor up to date; tests change those fields
    // afterwards.
    for (const QString &source : sources)
        jobs.append({source, source + QStringLiteral(".mp3"), {}, false});
    return jobs;
}

class BatchFlow : public ::testing::Test {
protected:
    void start(int capacity, int processors, QList<ConversionJob> jobs, Batch::Order order = Batch::Order::OfJobs)
    {
        engine_ = std::make_unique<ScriptedEngine>(capacity);
        batch_ = std::make_unique<Batch>(*engine_, view_, order, std::move(jobs), processors);
        // Connected before start(), as a batch can end within that call when no job needs the
        // engine.
        QObject::connect(batch_.get(), &Batch::finished, [this](int code) { exitCodes_.push_back(code); });
        batch_->start();
    }

    // Members are destroyed in reverse order, so batch_ goes before the engine and the view it was
    // given by reference.
    RecordingView view_;
    std::unique_ptr<ScriptedEngine> engine_;
    std::unique_ptr<Batch> batch_;
    // A list and not a single code, so that a batch finishing twice would show.
    std::vector<int> exitCodes_;
};

TEST(ProcessorShare, OneEachUntilFewerFilesThanProcessorsAreLeft)
{
    // The expected share is total / unstarted, rounded up: 8 processors for 3 files give 3, 3 for
    // 2 give 2, and 2 for 5 give 1.
    const struct {
        int total, unstarted, expected;
    } cases[] = {{2, 5, 1}, {2, 2, 1}, {2, 1, 2}, {1, 1, 1}, {3, 2, 2}, {8, 3, 3}, {8, 8, 1}, {32, 1, 32}};
    for (const auto &c : cases)
        EXPECT_EQ(processorsFor(c.total, c.unstarted), c.expected) << c.total << " for " << c.unstarted;
}

// Later files end first; their lines wait for the earlier ones.
TEST_F(BatchFlow, RunsAsManyAsTheEngineTakesAndShowsThemInOrder)
{
    start(2, 2, jobsFor({"a", "b", "c", "d"}));
    // b runs as well, but its started line is held back while a has not ended.
    EXPECT_EQ(engine_->started, (std::vector<ScriptedEngine::Start>{{0, 1}, {1, 1}}));
    EXPECT_EQ(view_.lines, (QStringList{"a started"}));

    // The free place goes to c at once, with 2 / 2 = 1 processor as two files were unstarted.
    // Nothing new is shown, since a still holds back the lines.
    engine_->end(1, State::Converted);
    EXPECT_EQ(engine_->started.back(), (ScriptedEngine::Start{2, 1}));
    EXPECT_EQ(view_.lines, (QStringList{"a started"}));

    engine_->end(0, State::Failed);
    // The last file gets every processor.
    EXPECT_EQ(engine_->started.back(), (ScriptedEngine::Start{3, 2}));
    // The end of a releases what b had kept waiting, and then c, still running, shows its lines as
    // they come.
    EXPECT_EQ(view_.lines, (QStringList{"a started", "a failed", "b started", "b converted", "c started"}));

    // d ends before c, so its lines must wait once more; mid(5) leaves out the five lines checked
    // above.
    engine_->end(3, State::Converted);
    engine_->end(2, State::Converted);
    EXPECT_EQ(view_.lines.mid(5), (QStringList{"c converted", "d started", "d converted", "summary 3 1"}));
    EXPECT_EQ(exitCodes_, std::vector<int>{Batch::SomeFailed});
}

TEST_F(BatchFlow, SkippedAndRefusedFilesTakeTheirPlaceWithoutTheEngine)
{
    QList<ConversionJob> jobs = jobsFor({"a", "b", "c"});
    jobs[0].upToDate = true;
    jobs[2].refusal = QStringLiteral("no");
    start(1, 4, jobs);
    // a and c never reach the engine and do not count as waiting for processors, so b gets all 4.
    EXPECT_EQ(engine_->started, (std::vector<ScriptedEngine::Start>{{1, 4}}));
    engine_->end(1, State::Converted);
    // A refused file is shown as started and failed like one the engine ran. The skipped one
    // appears in neither number of the summary.
    EXPECT_EQ(view_.lines,
              (QStringList{"a skipped", "b started", "b converted", "c started", "c failed", "summary 1 1"}));
    EXPECT_EQ(exitCodes_, std::vector<int>{Batch::SomeFailed});
}

// The files under way stop, the ones that ended are still shown, and
// nothing more starts.
TEST_F(BatchFlow, AnInterruptStopsWhatRunsAndStartsNothingMore)
{
    const Batch::Order orders[] = {Batch::Order::OfJobs, Batch::Order::Live};
    for (const Batch::Order order : orders) {
        view_.lines.clear();
        exitCodes_.clear();
        start(2, 2, jobsFor({"a", "b", "c"}), order);
        // Makes room for c, so that a and c are the ones under way when the interrupt comes.
        engine_->end(1, State::Converted);
        batch_->interrupt();
        // A second interrupt changes nothing: the engine is stopped once and finished comes once,
        // as the checks below show.
        batch_->interrupt();

        EXPECT_EQ(engine_->stops, 1);
        EXPECT_EQ(engine_->started.size(), 3u);  // c took b's place
        // Live, the lines of the files come as they happen.
        QStringList shown = view_.lines;
        // The two orders show the same lines in a different sequence; sorted, one list serves both
        // and still reveals a missing or doubled line.
        shown.sort();
        EXPECT_EQ(shown, (QStringList{"a started", "a stopped", "b converted", "b started", "c started", "c stopped",
                                      "summary 1 0"}))
            << shown.join(QLatin1Char(',')).toStdString();
        EXPECT_EQ(exitCodes_, std::vector<int>{Batch::Interrupted});
    }
}

// A worker stopped by a signal of its own stops the batch as well.
TEST_F(BatchFlow, AStoppedFileStopsTheBatch)
{
    // No interrupt() here: the stopped state of a makes the batch stop b, and c is not started in
    // the free place, so two starts remain.
    start(2, 2, jobsFor({"a", "b", "c"}));
    engine_->end(0, State::Stopped);
    EXPECT_EQ(engine_->stops, 1);
    EXPECT_EQ(engine_->started.size(), 2u);
    EXPECT_EQ(exitCodes_, std::vector<int>{Batch::Interrupted});
}

TEST(ShardShares, DealTheSortedFilesRoundRobinKeepingTheirOrder)
{
    // Shard 1/3 takes the 1st and 4th of the sorted names, a and c; 2/3 the 2nd and 5th, b and d;
    // 3/3 the 3rd and 6th, b and e. Each share is then listed in the order the files were given,
    // so 2/3 reads d, b. The two equal names go to different shards. With more shards than files,
    // 7/7 is empty and no error.
    QList<ConversionJob> files;
    for (const char *name : {"d", "b", "a", "e", "c", "b"})
        files.append({QString::fromLatin1(name), {}, {}, false});
    const auto paths = [](const QList<ConversionJob> &share) {
        QStringList names;
        for (const ConversionJob &job : share)
            names << job.source;
        return names;
    };
    // Sorted: a b b c d e.
    const struct {
        Shard shard;
        QStringList expected;
    } cases[] = {
        {{1, 3}, {"a", "c"}}, {{2, 3}, {"d", "b"}}, {{3, 3}, {"e", "b"}}, {{1, 1}, {"d", "b", "a", "e", "c", "b"}},
        {{6, 6}, {"e"}},      {{5, 7}, {"d"}},      {{7, 7}, {}},
    };
    for (const auto &c : cases)
        EXPECT_EQ(paths(c.shard.of(files)), c.expected) << c.shard.index << "/" << c.shard.count;
}

// Names that are no UTF-8 still make valid JSON, and come back byte for byte.
TEST(JsonLines, CarryEveryStateAndNamesThatAreNoUtf8)
{
    const QString latin1 = platform::FileNames::fromNative("caf\xe9.wav");
    FileEvent started(State::Started, latin1, QStringLiteral("out/x.mp3"));
    // Differs from the default, so a lost field would show after the way back; the same goes for
    // the frame numbers and the error below.
    started.processors = 3;
    FileEvent progress(State::Progress, QStringLiteral("a.wav"));
    progress.framesDone = 7;
    progress.framesTotal = 9;
    FileEvent failed(State::Failed, QStringLiteral("a.wav"));
    failed.error = QStringLiteral("cannot open");
    const FileEvent events[] = {started,
                                progress,
                                failed,
                                {State::Skipped, QStringLiteral("b"), QStringLiteral("b.mp3")},
                                {State::Converted, latin1, latin1},
                                {State::Stopped, QStringLiteral("c")}};
    for (const FileEvent &event : events) {
        const QByteArray line = toJsonLine(event);
        ASSERT_TRUE(line.endsWith('\n'));
        QJsonParseError error;
        const QJsonDocument document = QJsonDocument::fromJson(line, &error);
        ASSERT_EQ(error.error, QJsonParseError::NoError) << line.constData();
        // Decoding replaces invalid bytes, so a line that is no UTF-8 would not come back the
        // same.
        ASSERT_TRUE(QString::fromUtf8(line).toUtf8() == line) << "no UTF-8: " << line.toHex().constData();

        const std::optional<FileEvent> back = fileEventFromJson(line);
        ASSERT_TRUE(back) << line.constData();
        EXPECT_EQ(back->state, event.state) << line.constData();
        EXPECT_EQ(back->file, event.file) << line.constData();
        EXPECT_EQ(back->processors, event.processors) << line.constData();
        EXPECT_EQ(back->framesDone, event.framesDone) << line.constData();
        EXPECT_EQ(back->error, event.error) << line.constData();
        // The hex digits are the name's own bytes, with e9 between caf and .wav.
        if (event.file == latin1) {
            EXPECT_EQ(document.object().value("file_hex").toString(), QStringLiteral("636166e92e776176"));
        }
    }
    // The job sent to a worker must keep such a name as well.
    const std::optional<WorkerJob> job = workerJobFromJson(toJsonLine(WorkerJob{latin1, latin1, 2, true}));
    ASSERT_TRUE(job);
    EXPECT_EQ(job->file, latin1);
    EXPECT_EQ(job->processors, 2);
    EXPECT_TRUE(job->progress);
    // Neither an unknown state nor text that is no JSON may turn into a default event; the result
    // is empty.
    EXPECT_FALSE(fileEventFromJson("{\"state\":\"lost\"}"));
    EXPECT_FALSE(fileEventFromJson("not json"));
}

}  // namespace
