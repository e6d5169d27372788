#pragma once

#include "FileDescriptor.h"

#include <QByteArray>
#include <QObject>

class QSocketNotifier;

// Lines both ways over a stream socket, read on the event loop. Sending never
// raises SIGPIPE: a peer that is gone shows as a failed send and, on the
// reading side, as closed().
class LineChannel : public QObject {
    Q_OBJECT

public:
    explicit LineChannel(platform::FileDescriptor socket, QObject *parent = nullptr);

    // Sends `line` ('\n' included) whole, waiting while the socket is full;
    // false when the peer is gone.
    bool send(const QByteArray &line);

signals:
    void received(const QByteArray &line);
    // The peer closed its end (or reading failed); nothing more is received.
    void closed();

private:
    void readAvailable();

    platform::FileDescriptor socket_;
    QSocketNotifier *notifier_;
    QByteArray pending_;  // a line begun but not ended
};
