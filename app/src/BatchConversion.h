#pragma once

// The batch: the file list is the queue, the encoder component's finish
// report starts the next row. Whether a file is being encoded is known only
// to the encoder component; the batch keeps what the user is told at its
// end: the files that failed and why, and how far it has come for the desktop.

#include <QString>

#include <memory>
#include <optional>
#include <vector>

namespace naming {
class BatchDestinations;
}

namespace platform {
class DesktopSession;
}

class FileList;
class FlatProgressBar;
class StatusPanels;
class TGogoTea;
class QWidget;
struct OutputSettings;

class BatchConversion {
public:
    // `output` says where the MP3s go; it is read as each batch starts.
    BatchConversion(FileList &files, TGogoTea &gogo, FlatProgressBar &progress, StatusPanels &status, QWidget &window,
                    platform::DesktopSession &desktop, const OutputSettings &output);
    ~BatchConversion();

    void Convert();
    void Cancel();
    void gogoProgress(int nowFrames, int AllFrames);
    // The file under way failed: it is listed when the batch ends. A file
    // stopped with "Stop" is no failure and never comes here.
    void gogoError(int ErrorCode);
    // IsAborted: stopped or failed; the batch goes on with the next row either way.
    void gogoFinish(bool IsAborted);

private:
    struct Failure {
        QString source;
        QString reason;
    };
    struct Row {
        QString source;
        QString subfolder;
    };

    // The top row, taken off the list.
    Row takeTop();
    // Starts the next rows until one is encoding or the list is empty.
    void startNext();
    // Encodes one file: false when it was skipped or failed before its
    // encode. A file the encoder component refuses ends the batch (true).
    bool start(const Row &row);
    // The MP3 of the row as chosen in the output settings; nullopt when the
    // file is skipped or fails (it is noted).
    std::optional<QString> destinationOf(const Row &row);
    // Inside a catch block: the refusal's message and the library's reason.
    QString refusalText() const;
    void finishBatch();
    void releaseDesktop();
    void reportFailures() const;
    // The folder the MP3s went to, or empty when beside the WAVs.
    QString outputFolder() const;

    FileList &files_;
    TGogoTea &gogo_;
    FlatProgressBar &progress_;
    StatusPanels &status_;
    QWidget &window_;
    platform::DesktopSession &desktop_;
    const OutputSettings &output_;
    std::unique_ptr<OutputSettings> inForce_;                  // output_ as the batch under way started
    std::unique_ptr<naming::BatchDestinations> destinations_;  // of the batch under way
    QString current_;                                          // the source under way
    int total_ = 0;                                            // files of the batch
    int ended_ = 0;                                            // of them, done, failed or stopped
    int converted_ = 0;                                        // of them, done
    std::vector<Failure> failures_;
    std::vector<Failure> skipped_;  // the MP3 exists: its path as the reason
};
