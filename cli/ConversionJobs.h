#pragma once

#include "InputFiles.h"

#include <QList>
#include <QString>

struct ConversionJob {
    QString source;  // "-" is standard input
    QString destination;
    // Why the job must not run, or empty.
    QString refusal;
    // The MP3 is at least as new as the WAV: nothing to do (--update).
    bool upToDate = false;

    bool needsEncode() const { return refusal.isEmpty() && !upToDate; }
};

// One job per file: the MP3 beside it, or in `output` (in the file's
// subfolder there) when that is set; for "-" the file `output`. A job whose
// MP3 would replace the one an earlier job makes is refused rather than
// losing that earlier result.
QList<ConversionJob> planConversions(const QList<InputFile> &files, const QString &output);
// Marks the jobs whose MP3 exists and is at least as new as the WAV.
void markUpToDate(QList<ConversionJob> &jobs);
// Creates the folders the MP3s go into; a job whose folder cannot be made
// is refused.
void makeDestinationFolders(QList<ConversionJob> &jobs);
