/*
 * Cuts a byte stream into lines and sends lines over the same socket. Reading is driven by the
 * notifier and never waits, while send() blocks until all is handed over. Bytes after the last
 * '\n' stay in pending_ for the next read.
 */
#include "LineChannel.h"

#include <QSocketNotifier>

#include <cerrno>
#include <utility>

#include <sys/socket.h>

LineChannel::LineChannel(platform::FileDescriptor socket, QObject *parent)
    : QObject(parent)
    , socket_(std::move(socket))
    , notifier_(new QSocketNotifier(socket_.get(), QSocketNotifier::Read, this))
{
    connect(notifier_, &QSocketNotifier::activated, this, &LineChannel::readAvailable);
}

bool LineChannel::send(const QByteArray &line)
{
    // The socket may take only part of the line, so sending goes on from the first byte not yet
    // taken.
    for (qsizetype sent = 0; sent < line.size();) {
        const ssize_t n = platform::retryOnInterrupt(
            [&] { return ::send(socket_.get(), line.constData() + sent, size_t(line.size() - sent), MSG_NOSIGNAL); });
        if (n < 0)
            return false;
        sent += n;
    }
    return true;
}

void LineChannel::readAvailable()
{
    char buffer[16384];
    bool ended = false;
    for (;;) {
        // MSG_DONTWAIT applies to this call alone, so an emptied socket ends the loop instead of
        // blocking the event loop.
        const ssize_t n =
            platform::retryOnInterrupt([&] { return ::recv(socket_.get(), buffer, sizeof buffer, MSG_DONTWAIT); });
        if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK))
            break;
        if (n <= 0) {
            ended = true;
            break;
        }
        pending_.append(buffer, n);
    }
    qsizetype start = 0;
    // Lines that came just before the close are delivered before closed(). With "ab\ncd" pending,
    // "ab" is emitted and "cd" kept.
    for (qsizetype end = pending_.indexOf('\n'); end >= 0; end = pending_.indexOf('\n', start)) {
        const QByteArray line = pending_.mid(start, end - start);
        start = end + 1;
        emit received(line);
    }
    pending_.remove(0, start);
    if (ended) {
        // A closed socket stays readable; left on, the notifier would fire again and again and
        // repeat closed().
        notifier_->setEnabled(false);
        emit closed();
    }
}
