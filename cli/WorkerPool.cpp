/*
 * Gives each job to an idle worker process, starting one when none is idle, and passes what the
 * workers send on as events of the job. The job number kept with a worker ties the two together:
 * run() sets it, and the event that ends the file clears it. A job whose process could not start,
 * or ended too early, is reported as failed.
 */
#include "WorkerPool.h"

#include "WorkerProcess.h"

#include <algorithm>
#include <utility>

WorkerPool::WorkerPool(QByteArray program, QList<QByteArray> arguments, int capacity, bool progress)
    : program_(std::move(program))
    , arguments_(std::move(arguments))
    , capacity_(capacity)
    , progress_(progress)
{}

WorkerPool::~WorkerPool() = default;

void WorkerPool::run(int job, const ConversionJob &conversion, int processors)
{
    QString error;
    // Points into workers_, so it holds only until a worker is next added or erased.
    Worker *worker = idleWorker(error);
    if (!worker) {
        fail(job, conversion.source, QStringLiteral("cannot start a worker process: %1").arg(error));
        return;
    }
    worker->job = job;
    worker->source = conversion.source;
    // A worker that is gone reports it through ended().
    worker->process->send({conversion.source, conversion.destination, processors, progress_});
}

WorkerPool::Worker *WorkerPool::idleWorker(QString &error)
{
    const auto idle = std::find_if(workers_.begin(), workers_.end(), [](const Worker &w) { return w.job < 0; });
    if (idle != workers_.end())
        return &*idle;
    std::unique_ptr<WorkerProcess> process = WorkerProcess::start(program_, arguments_, error);
    if (!process)
        return nullptr;
    WorkerProcess *started = process.get();
    connect(started, &WorkerProcess::reported, this, [this, started](const FileEvent &event) {
        const auto worker =
            std::find_if(workers_.begin(), workers_.end(), [&](const Worker &w) { return w.process.get() == started; });
        // The worker is freed before the event goes out, so that a handler calling run() can get
        // it again. The event that ends job 7 leaves -1 here and still goes out with 7.
        const int job = std::exchange(worker->job, event.ends() ? -1 : worker->job);
        emit reported(job, event);
    });
    connect(started, &WorkerProcess::ended, this, [this, started](const QString &how) { onEnded(started, how); });
    workers_.push_back({std::move(process), -1, {}});
    return &workers_.back();
}

void WorkerPool::onEnded(WorkerProcess *process, const QString &how)
{
    const auto worker =
        std::find_if(workers_.begin(), workers_.end(), [&](const Worker &w) { return w.process.get() == process; });
    // Taken out of workers_ before fail() emits, so that a run() from the handler cannot pick the
    // dead process.
    Worker gone = std::move(*worker);
    workers_.erase(worker);
    // Its signal is still on its way back: deleted with the pool.
    ended_.push_back(std::move(gone.process));
    if (gone.job >= 0)
        fail(gone.job, gone.source, QStringLiteral("the worker process %1").arg(how));
}

void WorkerPool::fail(int job, const QString &source, const QString &reason)
{
    FileEvent event{FileEvent::State::Failed, source};
    event.error = reason;
    emit reported(job, event);
}

void WorkerPool::stop()
{
    // A worker told to stop keeps its job number until its last event or its end arrives.
    for (const Worker &worker : workers_) {
        if (worker.job >= 0)
            worker.process->terminate();
    }
}
