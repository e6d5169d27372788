#pragma once

#include <QObject>

class QSocketNotifier;

// Turns SIGINT, SIGTERM and SIGHUP (unless ignored, as under nohup) into a
// signal on the event loop (self-pipe). Every
// one of them, also a second Ctrl-C, comes this way: killed at once, the
// program would leave the library's temporary file behind.
class InterruptNotifier : public QObject {
    Q_OBJECT

public:
    explicit InterruptNotifier(QObject *parent = nullptr);
    ~InterruptNotifier() override;

signals:
    void interrupted();

private:
    void drain();

    QSocketNotifier *notifier_ = nullptr;
};
