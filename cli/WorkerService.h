#pragma once

#include "Converter.h"
#include "LineChannel.h"

#include <QObject>

class TGogoTea;

// The worker's side: takes jobs from the batch's socket, converts each and
// sends its events back. Ends when the batch closes the socket; a file under
// way then is aborted first, so that a batch killed outright leaves nothing.
class WorkerService : public QObject {
    Q_OBJECT

public:
    WorkerService(TGogoTea &encoder, bool preserveTime, platform::FileDescriptor socket);

    // A signal: the file under way is aborted; the worker stays for the next.
    void interrupt();

signals:
    void finished(int exitCode);

private:
    void take(const QByteArray &line);
    void onReported(const FileEvent &event);
    void onClosed();

    Converter converter_;
    LineChannel channel_;
    bool busy_ = false;
    bool progress_ = false;
    bool closed_ = false;
};
