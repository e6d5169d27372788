#include "Converter.h"

#include "EncoderErrors.h"
#include "GogoTea.h"
#include "NativeFiles.h"
#include "ProgressView.h"
#include "StdinFeeder.h"

#include <utility>

Converter::Converter(TGogoTea &encoder, ProgressView &view, QList<ConversionJob> jobs, int stdinFd, bool preserveTime)
    : encoder_(encoder)
    , view_(view)
    , jobs_(std::move(jobs))
    , stdinFd_(stdinFd)
    , preserveTime_(preserveTime)
    , jobCount_(static_cast<int>(jobs_.size()))
{
    encoder_.OnProgress = [this](TGogoTea *, int now, int all) { view_.progress(now, all); };
    encoder_.OnError = [this](TGogoTea *, int code) { onError(code); };
    encoder_.OnFinish = [this](TGogoTea *, bool aborted) { onFinish(aborted); };
}

Converter::~Converter()
{
    feeder_.reset();
    encoder_.OnProgress = nullptr;
    encoder_.OnError = nullptr;
    encoder_.OnFinish = nullptr;
}

void Converter::start()
{
    startNext();
}

void Converter::interrupt()
{
    if (interrupted_)
        return;
    interrupted_ = true;
    if (encoder_.IsEncoding()) {
        // Also releases a memory encode that waits for input inside a frame.
        // Ending the input here instead would let the library finish and
        // put the cut-short file in place of an earlier one.
        encoder_.AbortEncode();
    } else if (feeder_) {
        // Still reading the start of standard input: nothing was started.
        feeder_.reset();
        view_.stopped(current_.source);
        reportFinished();
    } else {
        reportFinished();
    }
}

void Converter::startNext()
{
    while (!jobs_.isEmpty() && !interrupted_) {
        if (startJob(jobs_.takeFirst()))
            return;
    }
    reportFinished();
}

bool Converter::startJob(const ConversionJob &job)
{
    current_ = job;
    errorReason_.clear();
    view_.started(job.source);
    if (!job.refusal.isEmpty()) {
        fail(job.refusal);
        return false;
    }
    if (job.source == QLatin1String("-"))
        return startWith([this] { startFeeder(); });
    return startWith([&] {
        encoder_.SetSourceFile(job.source);
        encoder_.StartEncode();
    });
}

bool Converter::startWith(const std::function<void()> &calls)
{
    try {
        encoder_.SetDestinationFile(current_.destination);
        calls();
        return true;
    } catch (const EGogoTeaError &e) {
        feeder_.reset();
        const int code = encoder_.EncodeResult();
        fail(code != 0 ? encoderErrorText(code, encoder_.ErrorCause()) : QString::fromUtf8(e.what()));
    } catch (const std::exception &e) {
        // No thread for the feeder, no memory: this file fails, the next may not.
        feeder_.reset();
        fail(QString::fromUtf8(e.what()));
    }
    return false;
}

void Converter::startFeeder()
{
    // The feeder's thread reaches this object only through queued calls, so
    // nothing of its own crosses between the threads.
    feeder_ = std::make_unique<StdinFeeder>(
        encoder_, stdinFd_,
        StdinFeeder::Listener{
            [this] { QMetaObject::invokeMethod(this, &Converter::stdinHeaderRead, Qt::QueuedConnection); },
            [this] { QMetaObject::invokeMethod(this, &Converter::stdinReadFailed, Qt::QueuedConnection); }});
    feeder_->start();
}

void Converter::stdinHeaderRead()
{
    if (!feeder_)
        return;  // stopped meanwhile
    if (const QString error = feeder_->headerError(); !error.isEmpty()) {
        feeder_.reset();
        fail(error);
        startNext();
        return;
    }
    const bool started = startWith([this] {
        encoder_.SetEncodeMode(TGogoTea::_MEMORY);
        encoder_.PrepareEncode();
        encoder_.StartEncode();
        feeder_->stream();
    });
    if (!started)
        startNext();
}

void Converter::stdinReadFailed()
{
    if (!feeder_)
        return;
    // The input was not ended: the abort leaves no output, and an earlier
    // file of the name stays.
    errorReason_ = QStringLiteral("reading standard input failed");
    encoder_.AbortEncode();
}

void Converter::onError(int code)
{
    errorReason_ = encoderErrorText(code, encoder_.ErrorCause());
}

void Converter::onFinish(bool aborted)
{
    feeder_.reset();
    if (!errorReason_.isEmpty()) {
        fail(errorReason_);
    } else if (aborted) {
        view_.stopped(current_.source);
    } else if (preserveTime_ && current_.source != QLatin1String("-")
               && !NativeFiles::copyTimes(current_.source, current_.destination)) {
        fail(QStringLiteral("the MP3 was written, but it could not be given the WAV's modification time"));
    } else {
        ++converted_;
        view_.converted(current_.source, current_.destination);
    }
    startNext();
}

void Converter::fail(const QString &reason)
{
    ++failed_;
    view_.failed(current_.source, reason);
}

void Converter::reportFinished()
{
    // An interrupt may come after the last file, or before the first began.
    if (ended_)
        return;
    ended_ = true;
    if (jobCount_ > 1)
        view_.summary(converted_, failed_);
    emit finished(interrupted_ ? Interrupted : failed_ > 0 ? SomeFailed : Success);
}
