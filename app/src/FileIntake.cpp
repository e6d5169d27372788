#include "FileIntake.h"

#include "WavSources.h"

#include <QCoreApplication>
#include <QEvent>

#include <chrono>
#include <utility>

namespace {

QEvent::Type deliveryEventType()
{
    static const auto type = static_cast<QEvent::Type>(QEvent::registerEventType());
    return type;
}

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
    // Made before the lock is taken, so the user-interface thread's taking
    // of the delivery orders it before Qt deletes the event there.
    auto *wake = new QEvent(deliveryEventType());
    {
        const std::lock_guard lock(mutex_);
        ready_.push_back({generation, std::move(deliver)});
    }
    QCoreApplication::postEvent(this, wake);
}

bool FileIntake::event(QEvent *event)
{
    // Locked before the event's type is read, for the same order.
    std::unique_lock lock(mutex_);
    if (event->type() != deliveryEventType()) {
        lock.unlock();
        return QObject::event(event);
    }
    // An event of this type that no post stands for finds nothing.
    if (ready_.empty())
        return true;
    Delivery delivery = std::move(ready_.front());
    ready_.pop_front();
    lock.unlock();
    if (delivery.generation == generation_.load())
        delivery.deliver();
    return true;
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
