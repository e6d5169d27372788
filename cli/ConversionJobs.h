#pragma once

#include <QList>
#include <QString>
#include <QStringList>

struct ConversionJob {
    QString source;  // "-" is standard input
    QString destination;
    // Why the job must not run, or empty.
    QString refusal;
};

// One job per file: the MP3 beside it, or in `output` when that is set; for
// "-" the file `output`. A job whose MP3 would replace the one an earlier job
// makes is refused rather than losing that earlier result.
QList<ConversionJob> planConversions(const QStringList &files, const QString &output);
