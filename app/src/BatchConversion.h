#pragma once

// The batch: the file list is the queue, the encoder component's finish
// report starts the next row. Whether a file is being encoded is known only
// to the encoder component; the batch keeps what the user is told at its
// end: the files that failed and why, and how far it has come for the desktop.

#include <QString>

#include <vector>

namespace platform {
class DesktopSession;
}

class FileList;
class FlatProgressBar;
class StatusPanels;
class TGogoTea;
class QWidget;

class BatchConversion {
public:
    BatchConversion(FileList &files, TGogoTea &gogo, FlatProgressBar &progress, StatusPanels &status, QWidget &window,
                    platform::DesktopSession &desktop);

    void Convert();
    void Cancel();
    void gogoProgress(int nowFrames, int AllFrames);
    // The file under way failed: it is listed when the batch ends. A file
    // stopped with "Stop" is no failure and never comes here.
    void gogoError(int ErrorCode);
    // IsAborted: stopped or failed; the batch goes on with the next row either way.
    void gogoFinish(bool IsAborted);

    // The source with the extension of its file name replaced by ".mp3".
    static QString destinationPath(const QString &source);

private:
    struct Failure {
        QString source;
        QString reason;
    };

    // Encodes one file; a file the encoder component refuses ends the batch.
    void start(const QString &source);
    // Inside a catch block: the refusal's message and the library's reason.
    QString refusalText() const;
    void finishBatch();
    void releaseDesktop();
    void reportFailures() const;

    FileList &files_;
    TGogoTea &gogo_;
    FlatProgressBar &progress_;
    StatusPanels &status_;
    QWidget &window_;
    platform::DesktopSession &desktop_;
    QString current_;    // the source under way
    int total_ = 0;      // files of the batch
    int ended_ = 0;      // of them, done, failed or stopped
    int converted_ = 0;  // of them, done
    std::vector<Failure> failures_;
};
