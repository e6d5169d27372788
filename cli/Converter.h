#pragma once

#include <QList>
#include <QObject>
#include <QString>

#include <memory>

class TGogoTea;
class ProgressView;
class StdinFeeder;

struct ConversionJob {
    QString source;  // "-" is standard input
    QString destination;
};

// Converts the jobs one after another through the encoder component, the
// next one started from the finish of the one before.
class Converter : public QObject {
    Q_OBJECT

public:
    enum ExitCode { Success = 0, SomeFailed = 1, Interrupted = 130 };

    Converter(TGogoTea &encoder, ProgressView &view, QList<ConversionJob> jobs, int stdinFd);
    ~Converter() override;

    void start();
    // Ctrl-C: the running file is aborted (no partial output) and nothing
    // more is started.
    void interrupt();

signals:
    void finished(int exitCode);

private:
    void startNext();
    bool startJob(const ConversionJob &job);
    // Returns an error text, or empty; errors of the encoder are raised.
    QString startFromStdin();
    void onError(int code);
    void onFinish(bool aborted);
    void stdinReadFailed();
    void fail(const QString &reason);
    void end();

    TGogoTea &encoder_;
    ProgressView &view_;
    QList<ConversionJob> jobs_;
    int stdinFd_;
    std::unique_ptr<StdinFeeder> feeder_;
    ConversionJob current_;
    QString errorReason_;
    bool interrupted_ = false;
    bool anyFailed_ = false;
};
