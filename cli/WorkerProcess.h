#pragma once

#include "FileDescriptor.h"
#include "FileEvent.h"
#include "JsonMessages.h"

#include <QByteArray>
#include <QList>
#include <QObject>
#include <QString>

#include <memory>

#include <sys/types.h>

class LineChannel;

// This program started once more as a worker of the batch (`--worker`), on
// a socket that carries jobs to it and its events back as JSON lines. Its
// standard error is ours; its standard output goes there too, so that
// nothing but the events reaches the socket.
class WorkerProcess : public QObject {
    Q_OBJECT

public:
    // `arguments`: the batch's own command line without the program, whose
    // settings the worker reads. Null with `error` set when no process started.
    static std::unique_ptr<WorkerProcess> start(const QByteArray &program, const QList<QByteArray> &arguments,
                                                QString &error);
    // Closes the socket, on which the worker ends, and waits for it.
    ~WorkerProcess() override;

    bool send(const WorkerJob &job);
    // Asks the worker to abort its file (SIGTERM, as at a Ctrl-C).
    void terminate();

signals:
    void reported(const FileEvent &event);
    // The process is gone; `how` says how it ended.
    void ended(const QString &how);

private:
    WorkerProcess(pid_t pid, platform::FileDescriptor socket);
    void take(const QByteArray &line);
    void onClosed();
    // Waits for the process; how it ended.
    QString reap();

    pid_t pid_;
    std::unique_ptr<LineChannel> channel_;
};
