#include "Converter.h"

#include "EncoderErrors.h"
#include "GogoTea.h"
#include "ProgressView.h"
#include "StdinFeeder.h"

#include <QFile>

#include <utility>

Converter::Converter(TGogoTea &encoder, ProgressView &view, QList<ConversionJob> jobs, int stdinFd)
    : encoder_(encoder), view_(view), jobs_(std::move(jobs)), stdinFd_(stdinFd)
{
    encoder_.OnProgress = [this](TGogoTea *, int now, int all) { view_.progress(now, all); };
    encoder_.OnError = [this](TGogoTea *, int code) { onError(code); };
    encoder_.OnFinish = [this](TGogoTea *, bool aborted) { onFinish(aborted); };
}

Converter::~Converter()
{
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
    interrupted_ = true;
    if (encoder_.IsEncoding()) {
        encoder_.AbortEncode();
        // A memory encode may be waiting for input inside a frame.
        if (feeder_)
            encoder_.EndInput();
    } else {
        end();
    }
}

void Converter::startNext()
{
    while (!jobs_.isEmpty() && !interrupted_) {
        if (startJob(jobs_.takeFirst()))
            return;
    }
    end();
}

bool Converter::startJob(const ConversionJob &job)
{
    current_ = job;
    errorReason_.clear();
    view_.started(job.source);
    try {
        encoder_.SetDestinationFile(job.destination);
        if (job.source == QLatin1String("-")) {
            if (const QString error = startFromStdin(); !error.isEmpty()) {
                feeder_.reset();
                fail(error);
                return false;
            }
        } else {
            encoder_.SetSourceFile(job.source);
            encoder_.StartEncode();
        }
        return true;
    } catch (const EGogoTeaError &e) {
        feeder_.reset();
        const int code = encoder_.EncodeResult();
        fail(code != 0 ? encoderErrorText(code) : QString::fromUtf8(e.what()));
        return false;
    }
}

QString Converter::startFromStdin()
{
    feeder_ = std::make_unique<StdinFeeder>(encoder_, stdinFd_, [this] {
        QMetaObject::invokeMethod(this, &Converter::stdinReadFailed, Qt::QueuedConnection);
    });
    const QString headerError = feeder_->readHeader();
    if (!headerError.isEmpty())
        return headerError;
    encoder_.SetEncodeMode(TGogoTea::_MEMORY);
    encoder_.PrepareEncode();
    feeder_->start();
    encoder_.StartEncode();
    return {};
}

void Converter::stdinReadFailed()
{
    errorReason_ = QStringLiteral("reading standard input failed");
    encoder_.AbortEncode();
}

void Converter::onError(int code)
{
    errorReason_ = encoderErrorText(code);
}

void Converter::onFinish(bool aborted)
{
    feeder_.reset();
    if (!errorReason_.isEmpty()) {
        // Input that broke off must not leave an output that looks whole.
        if (!aborted)
            QFile::remove(current_.destination);
        fail(errorReason_);
    } else if (aborted) {
        view_.stopped(current_.source);
    } else {
        view_.converted(current_.source, current_.destination);
    }
    startNext();
}

void Converter::fail(const QString &reason)
{
    anyFailed_ = true;
    view_.failed(current_.source, reason);
}

void Converter::end()
{
    emit finished(interrupted_ ? Interrupted : anyFailed_ ? SomeFailed : Success);
}
