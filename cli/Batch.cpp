/*
 * Runs a list of conversion jobs on an engine and ends with one finished() signal. start() enters
 * dispatch(), which hands jobs over in list order while the engine has room; an end event comes
 * back through onReported(), which updates the counts and calls dispatch() again for the next job.
 * Jobs that need no encoding take the same onReported() path without touching the engine.
 * finishWhenDone() decides from the flags and counters these methods share whether the batch is
 * over.
 */
#include "Batch.h"

#include "Engine.h"
#include "ReportView.h"

#include <algorithm>
#include <utility>

int processorsFor(int total, int unstarted)
{
    // Rounds up, so 8 processors with 3 files to start give 10 / 3 = 3, then 9 / 2 = 4, then 8 for
    // the last; the inner max keeps an unstarted of 0 from dividing by zero.
    return std::max(1, (total + unstarted - 1) / std::max(1, unstarted));
}

Batch::Batch(Engine &engine, ReportView &view, Order order, QList<ConversionJob> jobs, int processors)
    : engine_(engine)
    , view_(view)
    , jobs_(std::move(jobs))
    , processors_(processors)
{
    if (order == Order::OfJobs)
        order_.emplace(view_);
    unstarted_ =
        int(std::count_if(jobs_.cbegin(), jobs_.cend(), [](const ConversionJob &job) { return job.needsEncode(); }));
    connect(&engine_, &Engine::reported, this, &Batch::onReported);
}

void Batch::start()
{
    // An empty list finishes inside this call, so finished() must be connected before it.
    dispatch();
}

void Batch::interrupt()
{
    if (interrupted_)
        return;
    interrupted_ = true;
    engine_.stop();
    finishWhenDone();
}

void Batch::dispatch()
{
    // An engine may report a job's end from inside run(): this loop goes on.
    if (dispatching_)
        return;
    dispatching_ = true;
    while (!interrupted_ && next_ < jobs_.size()) {
        const int job = next_;
        const ConversionJob &conversion = jobs_[job];
        if (conversion.needsEncode()) {
            if (running_ >= engine_.capacity())
                break;
            // Both counters move before run(), which may report this job's end before it returns
            // and so lower running_ again.
            ++next_;
            ++running_;
            engine_.run(job, conversion, processorsFor(processors_, unstarted_--));
        } else {
            ++next_;
            reportWithoutEncode(job, conversion);
        }
    }
    dispatching_ = false;
    finishWhenDone();
}

void Batch::reportWithoutEncode(int job, const ConversionJob &conversion)
{
    FileEvent event{FileEvent::State::Skipped, conversion.source, conversion.destination};
    event.kept = conversion.exists;
    if (!conversion.refusal.isEmpty()) {
        onReported(job, {FileEvent::State::Started, conversion.source, conversion.destination});
        event.state = FileEvent::State::Failed;
        event.error = conversion.refusal;
    }
    onReported(job, event);
}

void Batch::onReported(int job, const FileEvent &event)
{
    if (order_)
        order_->add(job, event);
    else
        view_.show(event);
    if (!event.ends())
        return;
    if (jobs_[job].needsEncode())
        --running_;
    switch (event.state) {
    case FileEvent::State::Converted: ++counts_.converted; break;
    case FileEvent::State::Skipped: ++counts_.skipped; break;
    case FileEvent::State::Failed: ++counts_.failed; break;
    case FileEvent::State::Stopped:
        ++counts_.stopped;
        // Only a signal stops a file, and the batch stops with it.
        interrupt();
        break;
    case FileEvent::State::Started:
    case FileEvent::State::Progress: break;
    }
    dispatch();
}

void Batch::finishWhenDone()
{
    if (ended_ || dispatching_ || running_ > 0 || (!interrupted_ && next_ < jobs_.size()))
        return;
    ended_ = true;
    if (order_)
        order_->flush();
    counts_.interrupted = interrupted_;
    // The jobs that an interrupt kept from starting.
    counts_.notStarted = int(jobs_.size()) - counts_.converted - counts_.skipped - counts_.failed - counts_.stopped;
    if (jobs_.size() > 1)
        view_.summary(counts_);
    emit finished(interrupted_ ? Interrupted : counts_.failed > 0 ? SomeFailed : Success);
}
