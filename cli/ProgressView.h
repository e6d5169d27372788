#pragma once

#include "ReportView.h"

#include <QByteArray>

#include <cstdio>

// The view for people: on a terminal a progress bar per file, otherwise one
// line per file. Failures go to the error stream, naming the file; quiet,
// they are all it shows.
class ProgressView : public ReportView {
public:
    ProgressView(std::FILE *out, std::FILE *err, bool terminal, bool quiet);

    void show(const FileEvent &event) override;
    void summary(const BatchCounts &counts) override;

private:
    void started(const QByteArray &name);
    void progress(qint64 nowFrames, qint64 allFrames);
    void drawBar(int percent);
    void endBar();
    // Ends the bar, writes the line and flushes.
    void line(std::FILE *stream, const QByteArray &text);

    std::FILE *out_;
    std::FILE *err_;
    bool terminal_;
    bool quiet_;
    bool barOpen_ = false;
    int shownPercent_ = -1;
    QByteArray current_;  // the name on the bar
};
