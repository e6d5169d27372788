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
// Writers that stream a WAV into a pipe cannot know the size and put 0 or
// the largest value there: read such data to the end instead.
constexpr uint32_t unknownSizeFrom = 0x7FFFF000;

uint32_t le32(const char *p)
{
    return qFromLittleEndian<uint32_t>(p);
}
uint16_t le16(const char *p)
{
    return qFromLittleEndian<uint16_t>(p);
}
}  // namespace

StdinFeeder::StdinFeeder(TGogoTea &encoder, int fd, std::function<void()> onReadError)
    : encoder_(encoder), fd_(fd), onReadError_(std::move(onReadError))
{
}

StdinFeeder::~StdinFeeder()
{
    stop();
}

int64_t StdinFeeder::readBlocking(char *buffer, int64_t size)
{
    int64_t got = 0;
    while (got < size) {
        const ssize_t n = ::read(fd_, buffer + got, size_t(size - got));
        if (n == 0)
            break;
        if (n < 0) {
            if (errno == EINTR)
                continue;
            readFailed_ = true;
            break;
        }
        got += n;
    }
    return got;
}

QString StdinFeeder::readHeader()
{
    pending_.resize(12);
    pending_.resize(readBlocking(pending_.data(), 12));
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
        QByteArray body(qsizetype(size) + (size & 1), Qt::Uninitialized);
        if (readBlocking(body.data(), body.size()) != body.size())
            break;
        if (id == "fmt ") {
            if (size < 16)
                return QStringLiteral("the WAV format chunk is too short");
            const uint16_t tag = le16(body.constData());
            const bool pcm = tag == 1 || (tag == 0xFFFE && size >= 26 && le16(body.constData() + 24) == 1);
            if (!pcm || le16(body.constData() + 2) != 2 || le32(body.constData() + 4) != 44100
                || le16(body.constData() + 14) != 16) {
                return QStringLiteral("a WAV on standard input must be 16-bit 44.1 kHz stereo PCM");
            }
            formatSeen = true;
        }
    }
    return readFailed_ ? QStringLiteral("reading standard input failed")
                       : QStringLiteral("the WAV on standard input has no data");
}

void StdinFeeder::start()
{
    thread_ = std::thread([this] { run(); });
}

void StdinFeeder::stop()
{
    stop_ = true;
    if (thread_.joinable())
        thread_.join();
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

void StdinFeeder::run()
{
    if (!append(pending_.constData(), pending_.size()))
        return;
    QByteArray buffer(chunkSize, Qt::Uninitialized);
    pollfd readable{fd_, POLLIN, 0};
    while (!stop_ && remaining_.value_or(1) > 0) {
        // Wake now and then to see a stop while the pipe is quiet.
        const int ready = ::poll(&readable, 1, 100);
        if (ready == 0 || (ready < 0 && errno == EINTR))
            continue;
        const int64_t wanted = std::min<int64_t>(chunkSize, remaining_.value_or(chunkSize));
        const ssize_t n = ready < 0 ? -1 : ::read(fd_, buffer.data(), size_t(wanted));
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            readFailed_ = true;
        if (n <= 0)
            break;
        if (remaining_)
            *remaining_ -= uint64_t(n);
        if (!append(buffer.constData(), n))
            return;
    }
    if (stop_)
        return;
    encoder_.EndInput();
    if (readFailed_)
        onReadError_();
}
