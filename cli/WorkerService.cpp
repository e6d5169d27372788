/*
 * Converts one job at a time: take() starts it and onReported() sends its events back until one
 * ends it, which frees the worker for the next line. Once the socket closes, finished() goes out
 * at once when idle, else after the event that ends the interrupted file.
 */
#include "WorkerService.h"

#include "JsonMessages.h"

#include <utility>

WorkerService::WorkerService(TGogoTea &encoder, bool preserveTime, platform::FileDescriptor socket)
    : converter_(encoder, -1, preserveTime)
    , channel_(std::move(socket))
{
    connect(&channel_, &LineChannel::received, this, &WorkerService::take);
    connect(&channel_, &LineChannel::closed, this, &WorkerService::onClosed);
    connect(&converter_, &Converter::reported, this, &WorkerService::onReported);
}

void WorkerService::interrupt()
{
    converter_.interrupt();
}

void WorkerService::take(const QByteArray &line)
{
    const std::optional<WorkerJob> job = workerJobFromJson(line);
    // A line that is no job, or that comes while a file is under way, is dropped without an
    // answer.
    if (!job || busy_)
        return;
    busy_ = true;
    progress_ = job->progress;
    converter_.convert({job->file, job->output, {}, false}, job->processors);
}

void WorkerService::onReported(const FileEvent &event)
{
    if (event.state != FileEvent::State::Progress || progress_)
        channel_.send(toJsonLine(event));
    if (!event.ends())
        return;
    busy_ = false;
    if (closed_)
        emit finished(0);
}

void WorkerService::onClosed()
{
    closed_ = true;
    if (busy_)
        converter_.interrupt();
    else
        emit finished(0);
}
