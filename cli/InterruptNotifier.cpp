/*
 * Carries signals from the handler to the event loop through a pipe: the handler writes a byte,
 * the socket notifier wakes, and drain() empties the pipe and emits interrupted().
 */
#include "InterruptNotifier.h"

#include <QSocketNotifier>

#include <cerrno>
#include <csignal>

#include <fcntl.h>
#include <unistd.h>

namespace {
// Shared with the handler, which has no object to reach, so one InterruptNotifier may exist at a
// time.
int pipeFds[2] = {-1, -1};
// SIGHUP only where it is not ignored: `nohup` asks for the batch to go on.
bool catchHangUp = false;

extern "C" void onSignal(int)
{
    // The handler can run between a failed call and its errno check elsewhere, so write() must not
    // change the value.
    const int savedErrno = errno;
    const char byte = 1;
    [[maybe_unused]] const ssize_t written = ::write(pipeFds[1], &byte, 1);
    errno = savedErrno;
}
}  // namespace

InterruptNotifier::InterruptNotifier(QObject *parent) : QObject(parent)
{
    if (::pipe2(pipeFds, O_CLOEXEC | O_NONBLOCK) != 0)
        return;  // without the pipe, Ctrl-C keeps its default action
    notifier_ = new QSocketNotifier(pipeFds[0], QSocketNotifier::Read, this);
    connect(notifier_, &QSocketNotifier::activated, this, &InterruptNotifier::drain);
    std::signal(SIGINT, onSignal);
    std::signal(SIGTERM, onSignal);
    struct sigaction hangUp {};
    // A null new action only queries the present one.
    catchHangUp = ::sigaction(SIGHUP, nullptr, &hangUp) == 0 && hangUp.sa_handler != SIG_IGN;
    if (catchHangUp)
        std::signal(SIGHUP, onSignal);
}

InterruptNotifier::~InterruptNotifier()
{
    if (!notifier_)
        return;
    // Handlers go before the pipe, or a late signal would write to a closed descriptor.
    std::signal(SIGINT, SIG_DFL);
    std::signal(SIGTERM, SIG_DFL);
    if (catchHangUp)
        std::signal(SIGHUP, SIG_DFL);
    ::close(pipeFds[0]);
    ::close(pipeFds[1]);
    pipeFds[0] = pipeFds[1] = -1;
}

void InterruptNotifier::drain()
{
    char bytes[16];
    // Ends when the non-blocking pipe is empty; signals that piled up give one interrupted().
    while (::read(pipeFds[0], bytes, sizeof bytes) > 0) {
    }
    emit interrupted();
}
