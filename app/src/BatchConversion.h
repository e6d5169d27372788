#pragma once

// The batch: the file list is the queue, the encoder component's finish
// report starts the next row. No state of its own; whether a file is being
// encoded is known only to the encoder component.

#include <QString>

class FileList;
class FlatProgressBar;
class StatusPanels;
class TGogoTea;
class QWidget;

class BatchConversion {
public:
    BatchConversion(FileList &files, TGogoTea &gogo, FlatProgressBar &progress, StatusPanels &status, QWidget &window);

    void Convert();
    void Cancel();
    void gogoProgress(int nowFrames, int AllFrames);
    void gogoFinish();

    // The source with the extension of its file name replaced by ".mp3".
    static QString destinationPath(const QString &source);

private:
    void start(const QString &source);

    FileList &files_;
    TGogoTea &gogo_;
    FlatProgressBar &progress_;
    StatusPanels &status_;
    QWidget &window_;
};
