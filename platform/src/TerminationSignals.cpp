#include "TerminationSignals.h"

#include <QSocketNotifier>

#include <atomic>
#include <cerrno>

#include <fcntl.h>
#include <unistd.h>

namespace platform {
namespace {

struct SignalPipe {
    int readEnd = -1;
    int writeEnd = -1;
};

// Made once and never closed (see the header); both ends -1 without a pipe.
const SignalPipe &signalPipe()
{
    static const SignalPipe pipe = [] {
        int ends[2];
        return ::pipe2(ends, O_CLOEXEC | O_NONBLOCK) == 0 ? SignalPipe{ends[0], ends[1]} : SignalPipe{};
    }();
    return pipe;
}

// The write end while an object listens, else -1: read by the handler, so
// it must be read whole in any instant.
std::atomic<int> handlerPipe{-1};
static_assert(std::atomic<int>::is_always_lock_free);

extern "C" void onTerminationSignal(int)
{
    const int savedErrno = errno;
    const char byte = 1;
    // A full pipe already holds a signal that is yet to be handled.
    if (const int fd = handlerPipe.load(std::memory_order_relaxed); fd >= 0) {
        [[maybe_unused]] const ssize_t written = ::write(fd, &byte, 1);
    }
    errno = savedErrno;
}

void discardPending(int readEnd)
{
    char bytes[16];
    while (::read(readEnd, bytes, sizeof bytes) > 0) {
    }
}

}  // namespace

TerminationSignals::TerminationSignals()
{
    // Without the pipe the signals keep their default action.
    const SignalPipe &pipe = signalPipe();
    if (pipe.readEnd < 0)
        return;
    readEnd_ = pipe.readEnd;
    // Bytes an earlier object's handlers wrote on their way out were not for us.
    discardPending(readEnd_);
    handlerPipe.store(pipe.writeEnd);
    notifier_ = new QSocketNotifier(readEnd_, QSocketNotifier::Read, this);
    notifier_->setEnabled(false);
    connect(notifier_, &QSocketNotifier::activated, this, &TerminationSignals::drain);
    struct sigaction action = {};
    action.sa_handler = onTerminationSignal;
    sigemptyset(&action.sa_mask);
    // Other threads' system calls go on rather than fail with EINTR.
    action.sa_flags = SA_RESTART;
    for (std::size_t i = 0; i < std::size(handled); ++i) {
        if (::sigaction(handled[i], nullptr, &earlier_[i]) == 0 && earlier_[i].sa_handler != SIG_IGN)
            taken_[i] = ::sigaction(handled[i], &action, nullptr) == 0;
    }
}

TerminationSignals::~TerminationSignals()
{
    if (!notifier_)
        return;
    for (std::size_t i = 0; i < std::size(handled); ++i) {
        if (taken_[i])
            ::sigaction(handled[i], &earlier_[i], nullptr);
    }
    handlerPipe.store(-1);
}

void TerminationSignals::listen()
{
    if (notifier_)
        notifier_->setEnabled(true);
}

void TerminationSignals::drain()
{
    discardPending(readEnd_);
    emit received();
}

}  // namespace platform
