#pragma once

#include "ConversionJobs.h"

#include <QList>
#include <QObject>
#include <QString>

#include <functional>
#include <memory>

class TGogoTea;
class ProgressView;
class StdinFeeder;

// Converts the jobs one after another through the encoder component, the
// next one started from the finish of the one before.
class Converter : public QObject {
    Q_OBJECT

public:
    enum ExitCode { Success = 0, SomeFailed = 1, Interrupted = 130 };

    // `preserveTime`: each MP3 made from a file gets that file's modification time.
    Converter(TGogoTea &encoder, ProgressView &view, QList<ConversionJob> jobs, int stdinFd, bool preserveTime);
    ~Converter() override;

    void start();
    // Ctrl-C: the running file is aborted (no partial output) and nothing
    // more is started. Later ones change nothing.
    void interrupt();

signals:
    void finished(int exitCode);

private:
    // Queued from the feeder's thread.
    void stdinHeaderRead();
    void stdinReadFailed();
    void startNext();
    bool startJob(const ConversionJob &job);
    // Runs the calls that start the current job; what they throw fails it.
    bool startWith(const std::function<void()> &calls);
    void startFeeder();
    void onError(int code);
    void onFinish(bool aborted);
    void fail(const QString &reason);
    // Emits finished() once, with the exit code of the whole run.
    void reportFinished();

    TGogoTea &encoder_;
    ProgressView &view_;
    QList<ConversionJob> jobs_;
    int stdinFd_;
    bool preserveTime_;
    std::unique_ptr<StdinFeeder> feeder_;
    ConversionJob current_;
    QString errorReason_;
    bool interrupted_ = false;
    int jobCount_ = 0;
    int converted_ = 0;
    int failed_ = 0;
    bool ended_ = false;
};
