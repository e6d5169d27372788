#pragma once

#include <QStringList>

struct InputFiles {
    QStringList files;
    // Entries of the folders that are no readable WAV files.
    QStringList skipped;
};

// The files named on the command line, each folder replaced by the WAV files
// in it and its subfolders (".wav" in any case, hidden names left out, in
// byte order of the names), as the window program adds a dropped folder.
// "-", standard input, stays as it is.
InputFiles expandInputFiles(const QStringList &arguments);
