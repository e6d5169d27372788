#include "StdinFeeder.h"

#include "GogoTea.h"

#include <QtEndian>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <utility>

#include <poll.h>
#include <unistd.h>

namespace {
constexpr int64_t chunkSize = 64 * 1024;
// A stop is seen within this while the pipe is quiet.
constexpr int pollMilliseconds = 100;
// Writers that stream a WAV into a pipe cannot know the size and put 0 or
// the largest value there: read such data to the end instead.
constexpr uint32_t unknownSizeFrom = 0x7FFFF000;
constexpr uint32_t plainFormatSize = 16;
constexpr uint32_t extensibleFormatSize = 26;

uint32_t le32(const char *p)
{
    return qFromLittleEndian<uint32_t>(p);
}
uint16_t le16(const char *p)
{
    return qFromLittleEndian<uint16_t>(p);
}

bool isCdAudio(const char *format, uint32_t size)
{
    const uint16_t tag = le16(format);
    const bool pcm = tag == 1 || (tag == 0xFFFE && size >= extensibleFormatSize && le16(format + 24) == 1);
    return pcm && le16(format + 2) == 2 && le32(format + 4) == 44100 && le16(format + 14) == 16;
}
}  // namespace

StdinFeeder::StdinFeeder(TGogoTea &encoder, int fd, Listener listener)
    : encoder_(encoder)
    , fd_(fd)
    , listener_(std::move(listener))
{}

StdinFeeder::~StdinFeeder()
{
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
        stop_ = true;
    }
    wake_.notify_all();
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
        const int ready = ::poll(&readable, 1, pollMilliseconds);
        if (ready == 0 || (ready < 0 && errno == EINTR))
            continue;
        const ssize_t n = ready < 0 ? -1 : ::read(fd_, buffer, size_t(size));
        if (n < 0 && errno == EINTR)
            continue;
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

bool StdinFeeder::skip(uint64_t size)
{
    char discard[4096];
    while (size > 0) {
        const int64_t piece = int64_t(std::min<uint64_t>(size, sizeof discard));
        if (readBlocking(discard, piece) != piece)
            return false;
        size -= uint64_t(piece);
    }
    return true;
}

QString StdinFeeder::readHeader()
{
    pending_.resize(12);
    pending_.resize(readBlocking(pending_.data(), 12));
    if (readFailed_)
        return QStringLiteral("reading standard input failed");
    if (pending_.size() == 12 && pending_.startsWith("RIFF") && pending_.mid(8, 4) == "WAVE") {
        pending_.clear();
        return skipToWavData();
    }
    return {};
}

QString StdinFeeder::skipToWavData()
{
    bool formatSeen = false;
    char header[8];
    while (readBlocking(header, 8) == 8) {
        const QByteArray id(header, 4);
        const uint32_t size = le32(header + 4);
        if (id == "data") {
            if (!formatSeen)
                return QStringLiteral("the WAV data comes before its format");
            if (size != 0 && size < unknownSizeFrom)
                remaining_ = size;
            return {};
        }
        uint64_t rest = uint64_t(size) + (size & 1);
        if (id == "fmt ") {
            if (size < plainFormatSize)
                return QStringLiteral("the WAV format chunk is too short");
            char format[extensibleFormatSize] = {};
            const uint32_t kept = std::min(size, extensibleFormatSize);
            if (readBlocking(format, kept) != kept)
                break;
            if (!isCdAudio(format, size))
                return QStringLiteral("a WAV on standard input must be 16-bit 44.1 kHz stereo PCM");
            formatSeen = true;
            rest -= kept;
        }
        if (!skip(rest))
            break;
    }
    return readFailed_ ? QStringLiteral("reading standard input failed")
                       : QStringLiteral("the WAV on standard input has no data");
}

bool StdinFeeder::append(const char *data, int64_t size)
{
    while (size > 0 && !stop_) {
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
