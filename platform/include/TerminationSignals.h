#pragma once

// SIGTERM, SIGHUP and SIGINT (a logout, `kill`, Ctrl-C) as a Qt signal on the
// thread that made this object, so that a program ends its work as it would
// on its own: killed at once, it would leave the encode under way behind.
// The handler only writes a byte into a pipe, read on that thread. A signal
// that was ignored when the program started (as `nohup` leaves SIGHUP)
// stays ignored. One object at a time; the pipe is the process's, made with
// the first and never closed, since a handler that began before its object
// went may still write to it.

#include <QObject>

#include <csignal>
#include <iterator>

class QSocketNotifier;

namespace platform {

class TerminationSignals : public QObject {
    Q_OBJECT

public:
    // Takes the signals; what arrives waits until listen().
    TerminationSignals();
    // Gives the signals back their earlier handlers.
    ~TerminationSignals() override;
    TerminationSignals(const TerminationSignals &) = delete;
    TerminationSignals &operator=(const TerminationSignals &) = delete;

    // From now on received() comes once for what has arrived, and again for
    // each later arrival.
    void listen();

signals:
    void received();

private:
    void drain();

    static constexpr int handled[] = {SIGTERM, SIGHUP, SIGINT};

    int readEnd_ = -1;
    QSocketNotifier *notifier_ = nullptr;
    struct sigaction earlier_[std::size(handled)] = {};
    bool taken_[std::size(handled)] = {};
};

}  // namespace platform
