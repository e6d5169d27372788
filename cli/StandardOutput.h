#pragma once

// `-o -`: the MP3 goes to standard output. The encoder writes files, and a
// half-made MP3 must never reach the reader: it is made in a private folder
// and copied out once it is complete.

#include "ReportView.h"

#include <QString>
#include <QTemporaryDir>

#include <utility>

class StandardOutput {
public:
    StandardOutput();

    // Empty when the private folder could not be made.
    QString folder() const;
    // Copies the finished `file` to standard output: empty, or why it failed.
    QString deliver(const QString &file) const;

private:
    QTemporaryDir folder_;
};

// Shows `name` where the view would name the private file.
class StandardOutputView : public ReportView {
public:
    StandardOutputView(ReportView &view, QString name) : view_(view), name_(std::move(name)) {}

    void show(const FileEvent &event) override;
    void summary(const BatchCounts &counts) override { view_.summary(counts); }

private:
    ReportView &view_;
    QString name_;
};
