#pragma once

#include "Engine.h"

#include <QByteArray>
#include <QList>

#include <memory>
#include <vector>

class WorkerProcess;

// Jobs converted in worker processes, one job each at a time: the encoder
// library holds one encode per process. Workers start as jobs need them and
// stay for the next job.
class WorkerPool : public Engine {
    Q_OBJECT

public:
    // `arguments`: the command line, for the workers' settings; `progress`:
    // whether workers send the progress of their files.
    WorkerPool(QByteArray program, QList<QByteArray> arguments, int capacity, bool progress);
    ~WorkerPool() override;

    int capacity() const override { return capacity_; }
    void run(int job, const ConversionJob &conversion, int processors) override;
    void stop() override;

private:
    struct Worker {
        std::unique_ptr<WorkerProcess> process;
        int job = -1;  // the job it converts, -1 while idle
        QString source;
    };

    Worker *idleWorker(QString &error);
    void onEnded(WorkerProcess *process, const QString &how);
    void fail(int job, const QString &source, const QString &reason);

    QByteArray program_;
    QList<QByteArray> arguments_;
    int capacity_;
    bool progress_;
    std::vector<Worker> workers_;
    std::vector<std::unique_ptr<WorkerProcess>> ended_;
};
