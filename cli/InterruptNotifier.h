#pragma once

#include <QObject>

class QSocketNotifier;

// Turns SIGINT and SIGTERM into a signal on the event loop (self-pipe). After
// the first one the default action is back, so a second Ctrl-C ends the
// program at once.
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
