#include "FileIntake.h"

#include "WavSources.h"

#include <chrono>
#include <utility>

namespace {

// A slice is handed on when it is this big or this old, whichever comes first:
// the rows show as they come and the user-interface thread never builds many
// at once.
constexpr qsizetype sliceRows = 200;
constexpr auto sliceAge = std::chrono::milliseconds(15);

}  // namespace

FileIntake::Outcome FileIntake::read(const QStringList &names, const RowSink &sink,
                                     const std::function<bool()> &stopped)
{
    const WavSources::Expansion found = WavSources::expand(names);
    Outcome outcome;
    outcome.skipped = found.skipped;
    QList<FileRow> slice;
    auto sliceStart = std::chrono::steady_clock::now();
    const auto handOn = [&] {
        if (!slice.isEmpty())
            sink(std::exchange(slice, {}));
        sliceStart = std::chrono::steady_clock::now();
    };
    for (const WavSources::Source &source : found.sources) {
        if (stopped())
            break;
        int error = 0;
        if (std::optional<FileRow> row = FileList::read(source.path, error)) {
            row->subfolder = source.subfolder;
            slice << std::move(*row);
            if (slice.size() >= sliceRows || std::chrono::steady_clock::now() - sliceStart >= sliceAge)
                handOn();
        } else if (source.inFolder) {
            outcome.skipped << source.path;
        } else {
            outcome.failed = true;
            outcome.failedPath = source.path;
            outcome.failedError = error;
            break;
        }
    }
    handOn();
    return outcome;
}

FileIntake::FileIntake(QObject *parent) : QObject(parent), thread_([this] { run(); })
{}

FileIntake::~FileIntake()
{
    {
        const std::lock_guard lock(mutex_);
        quitting_ = true;
        jobs_.clear();
    }
    ++generation_;
    wake_.notify_one();
    thread_.join();
}

void FileIntake::enqueue(const QStringList &names)
{
    ++pending_;
    {
        const std::lock_guard lock(mutex_);
        jobs_.push_back({names, generation_.load()});
    }
    wake_.notify_one();
}

void FileIntake::cancel()
{
    {
        const std::lock_guard lock(mutex_);
        jobs_.clear();
    }
    ++generation_;
    pending_ = 0;
}

void FileIntake::post(unsigned generation, std::function<void()> deliver)
{
    QMetaObject::invokeMethod(
        this,
        [this, generation, deliver = std::move(deliver)] {
            if (generation == generation_.load())
                deliver();
        },
        Qt::QueuedConnection);
}

void FileIntake::run()
{
    for (;;) {
        Job job;
        {
            std::unique_lock lock(mutex_);
            wake_.wait(lock, [this] { return quitting_ || !jobs_.empty(); });
            if (quitting_)
                return;
            job = std::move(jobs_.front());
            jobs_.pop_front();
        }
        const unsigned generation = job.generation;
        const Outcome outcome = read(
            job.names, [&](const QList<FileRow> &rows) { post(generation, [this, rows] { emit rowsRead(rows); }); },
            [&] { return generation != generation_.load(); });
        post(generation, [this, outcome] {
            --pending_;
            emit finished(outcome);
        });
    }
}
