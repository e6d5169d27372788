#pragma once

#include "InputFiles.h"
#include "OutputPolicy.h"

#include <QList>
#include <QString>

struct ConversionJob {
    QString source;  // "-" is standard input
    QString destination;
    // Why the job must not run, or empty.
    QString refusal;
    // The MP3 is at least as new as the WAV: nothing to do (--update).
    bool upToDate = false;
    // The MP3 exists and --if-exists skip leaves it.
    bool exists = false;

    bool needsEncode() const { return refusal.isEmpty() && !upToDate && !exists; }
};

// Where the MP3s go and under what name.
struct OutputChoice {
    QString folder;  // -o; empty: beside each WAV
    QString pattern = QString::fromUtf8(naming::defaultPattern.data(), qsizetype(naming::defaultPattern.size()));
    naming::IfExists ifExists = naming::IfExists::Replace;
};

// One job per file: the MP3 beside it, or in the output folder (in the
// file's subfolder there) when that is set, named by the pattern; for "-" the
// file the folder names. A job whose MP3 would replace the one an earlier
// job makes is refused rather than losing that earlier result; an MP3 that
// exists is treated as the policy says.
QList<ConversionJob> planConversions(const QList<InputFile> &files, const OutputChoice &output);
// Marks the jobs whose MP3 exists and is at least as new as the WAV.
void markUpToDate(QList<ConversionJob> &jobs);
// Creates the folders the MP3s go into; a job whose folder cannot be made
// is refused.
void makeDestinationFolders(QList<ConversionJob> &jobs);
