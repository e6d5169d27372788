#include "Converter.h"

#include "EncoderErrors.h"
#include "FileDescriptor.h"
#include "FileNames.h"
#include "GogoTea.h"
#include "NativeFiles.h"
#include "RiffWalker.h"
#include "StdinFeeder.h"

namespace {

// The library reads such a file the same way; this only tells the user.
bool hasWrappedSize(const QString &source)
{
    const platform::RegularFile file = platform::openRegularFile(platform::FileNames::toNative(source).constData());
    if (!file.fd.valid())
        return false;
    try {
        platform::FileByteStream stream(file.fd.get());
        return platform::readWavHeader(stream).wrappedSize;
    } catch (const platform::RiffError &) {
        return false;  // the library says why
    }
}

}  // namespace

Converter::Converter(TGogoTea &encoder, int stdinFd, bool preserveTime)
    : encoder_(encoder)
    , stdinFd_(stdinFd)
    , preserveTime_(preserveTime)
{
    encoder_.OnProgress = [this](TGogoTea *, int now, int all) {
        FileEvent event{FileEvent::State::Progress, current_.source};
        event.framesDone = now;
        event.framesTotal = all;
        emit reported(event);
    };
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

void Converter::convert(const ConversionJob &job, int processors)
{
    current_ = job;
    errorReason_.clear();
    running_ = true;
    interrupted_ = false;
    FileEvent started{FileEvent::State::Started, job.source, job.destination};
    // The library encodes standard input on one, whatever it is given.
    started.processors = job.source == QLatin1String("-") ? 1 : processors;
    started.wrappedSize = job.source != QLatin1String("-") && hasWrappedSize(job.source);
    emit reported(started);
    if (job.source == QLatin1String("-")) {
        startWith([this] { startFeeder(); });
        return;
    }
    startWith([&] {
        encoder_.SetProcessors(processors);
        encoder_.SetSourceFile(job.source);
        encoder_.StartEncode();
    });
}

void Converter::interrupt()
{
    if (!running_ || interrupted_)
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
        end(FileEvent::State::Stopped);
    }
}

void Converter::startWith(const std::function<void()> &calls)
{
    try {
        encoder_.SetDestinationFile(current_.destination);
        calls();
    } catch (const EGogoTeaError &e) {
        feeder_.reset();
        const int code = encoder_.EncodeResult();
        end(FileEvent::State::Failed,
            code != 0 ? encoderErrorText(code, encoder_.ErrorCause()) : QString::fromUtf8(e.what()));
    } catch (const std::exception &e) {
        // No thread for the feeder, no memory: this file fails, the next may not.
        feeder_.reset();
        end(FileEvent::State::Failed, QString::fromUtf8(e.what()));
    }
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
        end(FileEvent::State::Failed, error);
        return;
    }
    startWith([this] {
        encoder_.SetEncodeMode(TGogoTea::_MEMORY);
        encoder_.PrepareEncode();
        encoder_.StartEncode();
        feeder_->stream();
    });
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
        end(FileEvent::State::Failed, errorReason_);
    } else if (aborted) {
        end(FileEvent::State::Stopped);
    } else if (preserveTime_ && current_.source != QLatin1String("-")
               && !NativeFiles::copyTimes(current_.source, current_.destination)) {
        end(FileEvent::State::Failed,
            QStringLiteral("the MP3 was written, but it could not be given the WAV's modification time"));
    } else {
        end(FileEvent::State::Converted);
    }
}

void Converter::end(FileEvent::State state, const QString &error)
{
    running_ = false;
    FileEvent event{state, current_.source, current_.destination};
    event.error = error;
    emit reported(event);
}
