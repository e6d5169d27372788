#pragma once

#include "ConversionJobs.h"
#include "FileEvent.h"

#include <QObject>
#include <QString>

#include <functional>
#include <memory>

class TGogoTea;
class StdinFeeder;

// Converts one job at a time through the encoder component, reporting what
// happens; the last event of a job ends it, and the next may be given then.
class Converter : public QObject {
    Q_OBJECT

public:
    // `preserveTime`: each MP3 made from a file gets that file's modification time.
    Converter(TGogoTea &encoder, int stdinFd, bool preserveTime);
    ~Converter() override;

    // Starts the job on `processors`; may report its end before returning.
    void convert(const ConversionJob &job, int processors);
    // Ctrl-C: the running job is aborted (no partial output). Later ones, and
    // one while no job runs, change nothing.
    void interrupt();

signals:
    void reported(const FileEvent &event);

private:
    // Queued from the feeder's thread.
    void stdinHeaderRead();
    void stdinReadFailed();
    // Runs the calls that start the current job; what they throw fails it.
    void startWith(const std::function<void()> &calls);
    void startFeeder();
    void onError(int code);
    void onFinish(bool aborted);
    // Reports the job's last event.
    void end(FileEvent::State state, const QString &error = {});

    TGogoTea &encoder_;
    int stdinFd_;
    bool preserveTime_;
    std::unique_ptr<StdinFeeder> feeder_;
    ConversionJob current_;
    QString errorReason_;
    bool running_ = false;
    bool interrupted_ = false;
};
