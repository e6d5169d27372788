#pragma once

// SIGTERM, SIGHUP and SIGINT (a logout, `kill`, Ctrl-C in the starting
// terminal) close the main window as its close box does, so the encode under
// way stops without leaving its temporary file and the settings are saved.
// The handler only writes a byte into a pipe; the pipe is read here, on the
// user-interface thread. A signal that was ignored when the program started
// (as `nohup` leaves SIGHUP) stays ignored. One object at a time.

#include <QObject>

#include <csignal>

class QSocketNotifier;
class QWidget;

class TerminationSignals : public QObject {
    Q_OBJECT

public:
    // Takes the signals; what arrives waits until closeOnSignal.
    TerminationSignals();
    // Gives the signals back their earlier handlers.
    ~TerminationSignals() override;
    TerminationSignals(const TerminationSignals &) = delete;
    TerminationSignals &operator=(const TerminationSignals &) = delete;

    // The first signal, also one that came before, closes `window`; later
    // ones change nothing.
    void closeOnSignal(QWidget &window);

private:
    static constexpr int handled[] = {SIGTERM, SIGHUP, SIGINT};

    int pipe_[2] = {-1, -1};  // read end, write end
    QSocketNotifier *notifier_ = nullptr;
    struct sigaction earlier_[std::size(handled)] = {};
    bool taken_[std::size(handled)] = {};
};
