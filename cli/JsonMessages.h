#pragma once

// The JSON lines of `--progress json` and of the worker processes: one
// object per line, names as the file system's bytes (see docs/cli.md).

#include "FileEvent.h"

#include <QByteArray>
#include <QString>

#include <optional>

// What a worker process is asked to do.
struct WorkerJob {
    QString file;
    QString output;
    int processors = 1;
    bool progress = false;  // whether to send Progress events
};

// One line, '\n' included.
QByteArray toJsonLine(const FileEvent &event);
QByteArray toJsonLine(const WorkerJob &job);
// Empty for a line that is no such object.
std::optional<FileEvent> fileEventFromJson(const QByteArray &line);
std::optional<WorkerJob> workerJobFromJson(const QByteArray &line);
