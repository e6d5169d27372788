/*
 * Moves PCM from a pipe to the encoder on one thread, which run() takes through reading the
 * header, reporting it, waiting for stream() and copying the samples. start() comes first, and
 * stream() has an effect only after a header without error. The header error and the streaming
 * flag pass between threads under lock_, while pending_, remaining_ and readFailed_ belong to the
 * feeder's thread. stop() can end each of these phases, since the reads, the wait and the append
 * loop check stop_.
 */
#include "StdinFeeder.h"

#include "GogoTea.h"
#include "RiffWalker.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <chrono>
#include <span>
#include <utility>

#include <poll.h>
#include <unistd.h>

namespace {
constexpr int64_t chunkSize = 64 * 1024;
// A stop is seen within this while the pipe is quiet.
constexpr int pollMilliseconds = 100;
// Writers that stream a WAV into a pipe cannot know the size and put 0 or
// the largest value there: read such data to the end instead.
constexpr uint64_t unknownSizeFrom = 0x7FFFF000;

bool isCdAudio(const platform::PcmFormat &format)
{
    return !format.isFloat && format.channels == 2 && format.sampleRate == 44100 && format.bitsPerSample == 16;
}

QString readFailedText()
{
    return QStringLiteral("reading standard input failed");
}

QString notCdAudioText()
{
    return QStringLiteral("a WAV on standard input must be 16-bit 44.1 kHz stereo PCM");
}
}  // namespace

// The pipe as the RIFF walker reads it. A stop reads as the end of it.
class StdinFeeder::Stream final : public platform::ByteStream {
public:
    explicit Stream(StdinFeeder &feeder) : feeder_(feeder) {}

    std::size_t read(void *buffer, std::size_t size) override
    {
        const int64_t n = feeder_.readSome(static_cast<char *>(buffer), int64_t(size));
        if (feeder_.readFailed_)
            throw platform::RiffError(platform::RiffError::Reason::ReadFailed);
        return std::size_t(n);
    }

private:
    StdinFeeder &feeder_;
};

StdinFeeder::StdinFeeder(TGogoTea &encoder, int fd, Listener listener)
    : encoder_(encoder)
    , fd_(fd)
    , listener_(std::move(listener))
{}

StdinFeeder::~StdinFeeder()
{
    // A std::thread destroyed while still joinable ends the program, and the thread uses this
    // object's members, so it is joined first.
    stop();
}

void StdinFeeder::start()
{
    thread_ = std::thread([this] { run(); });
}

QString StdinFeeder::headerError() const
{
    const std::lock_guard guard(lock_);
    return headerError_;
}

void StdinFeeder::stream()
{
    {
        const std::lock_guard guard(lock_);
        streaming_ = true;
    }
    wake_.notify_all();
}

void StdinFeeder::stop()
{
    {
        const std::lock_guard guard(lock_);
        // Set under the lock although it is atomic: otherwise the thread could test it, miss the
        // change and then sleep through the notify.
        stop_ = true;
    }
    wake_.notify_all();
    // The listener's callbacks run on this thread, so they must not call stop(): the thread would
    // join itself.
    if (thread_.joinable())
        thread_.join();
}

void StdinFeeder::run()
{
    const QString error = readHeader();
    {
        const std::lock_guard guard(lock_);
        headerError_ = error;
    }
    // A stop seen here ends the thread without a call to headerRead().
    if (stop_)
        return;
    listener_.headerRead();
    if (error.isEmpty() && waitForStream())
        streamInput();
}

bool StdinFeeder::waitForStream()
{
    std::unique_lock guard(lock_);
    wake_.wait(guard, [this] { return streaming_ || stop_; });
    return !stop_;
}

int64_t StdinFeeder::readSome(char *buffer, int64_t size)
{
    pollfd readable{fd_, POLLIN, 0};
    while (!stop_) {
        // The timeout bounds the wait so that stop_ is tested again even when no byte comes.
        const int ready = ::poll(&readable, 1, pollMilliseconds);
        if (ready == 0 || (ready < 0 && errno == EINTR))
            continue;
        const ssize_t n = ready < 0 ? -1 : ::read(fd_, buffer, size_t(size));
        if (n < 0 && errno == EINTR)
            continue;
        // An error returns 0 like the end of the pipe; readFailed_ is what tells them apart.
        if (n < 0)
            readFailed_ = true;
        return std::max<ssize_t>(n, 0);
    }
    return 0;
}

int64_t StdinFeeder::readBlocking(char *buffer, int64_t size)
{
    int64_t got = 0;
    while (got < size) {
        const int64_t n = readSome(buffer + got, size - got);
        if (n == 0)
            break;
        got += n;
    }
    return got;
}

QString StdinFeeder::readHeader()
{
    pending_.resize(platform::kRiffHeaderSize);
    // Shrinks to what arrived, so that a stream shorter than the header keeps only real bytes.
    pending_.resize(readBlocking(pending_.data(), platform::kRiffHeaderSize));
    if (readFailed_)
        return readFailedText();
    const auto *start = reinterpret_cast<const unsigned char *>(pending_.constData());
    if (pending_.size() < qsizetype(platform::kRiffHeaderSize)
        || !platform::isRiffWave(
            std::span<const unsigned char, platform::kRiffHeaderSize>(start, platform::kRiffHeaderSize)))
        return {};  // raw PCM, these bytes the first of it
    std::array<unsigned char, platform::kRiffHeaderSize> riff{};
    std::copy_n(start, riff.size(), riff.begin());
    // Header bytes are no samples and must not reach the encoder.
    pending_.clear();
    try {
        Stream stream(*this);
        const platform::WavHeader header = platform::walkWavChunks(stream, riff);
        if (!isCdAudio(header.format))
            return notCdAudioText();
        // Without a usable size remaining_ stays empty and streamInput() reads to the end of the
        // pipe.
        if (header.dataBytes && *header.dataBytes != 0 && *header.dataBytes < unknownSizeFrom)
            remaining_ = *header.dataBytes;
        return {};
    } catch (const platform::RiffError &e) {
        switch (e.reason()) {
        case platform::RiffError::Reason::ReadFailed: return readFailedText();
        case platform::RiffError::Reason::UnsupportedEncoding:
        case platform::RiffError::Reason::UnknownSubFormat:
        case platform::RiffError::Reason::UnsupportedChannels:
        case platform::RiffError::Reason::ZeroRate:
        case platform::RiffError::Reason::UnsupportedDepth: return notCdAudioText();
        default: return QString::fromUtf8(e.what());
        }
    }
}

bool StdinFeeder::append(const char *data, int64_t size)
{
    while (size > 0 && !stop_) {
        // The encoder may take part of the data or none; after none, the rest is offered again a
        // millisecond later.
        const int64_t taken = encoder_.AppendInput(data, size);
        data += taken;
        size -= taken;
        if (taken == 0)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return size == 0;
}

void StdinFeeder::streamInput()
{
    if (!append(pending_.constData(), pending_.size()))
        return;
    QByteArray buffer(chunkSize, Qt::Uninitialized);
    // An unknown size counts as 1 here and so keeps the loop going. With 100000 bytes known, full
    // reads take 65536 and then 34464, and whatever follows the samples in the WAV is left unread.
    while (!stop_ && remaining_.value_or(1) > 0) {
        const int64_t wanted = std::min<int64_t>(chunkSize, int64_t(remaining_.value_or(chunkSize)));
        const int64_t n = readSome(buffer.data(), wanted);
        if (n <= 0)
            break;
        if (remaining_)
            *remaining_ -= uint64_t(n);
        if (!append(buffer.constData(), n))
            return;
    }
    if (stop_)
        return;
    // Only a real end of the stream ends the input: ended after a failed
    // read, the library would finish a cut-short file as if it were whole.
    if (readFailed_)
        listener_.readFailed();
    else
        encoder_.EndInput();
}
