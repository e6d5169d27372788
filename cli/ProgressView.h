#pragma once

#include <QString>

#include <cstdio>

// What the converter shows: on a terminal a progress bar per file, otherwise
// one line per file. Failures go to the error stream, naming the file.
class ProgressView {
public:
    ProgressView(std::FILE *out, std::FILE *err, bool terminal);

    void started(const QString &source);
    void progress(int nowFrames, int allFrames);
    void converted(const QString &source, const QString &destination);
    void stopped(const QString &source);
    void failed(const QString &source, const QString &reason);
    // After several files: how many were converted and how many failed.
    void summary(int converted, int failed);

private:
    void drawBar(int percent);
    void endBar();

    std::FILE *out_;
    std::FILE *err_;
    bool terminal_;
    bool barOpen_ = false;
    int shownPercent_ = -1;
    QString current_;
};
