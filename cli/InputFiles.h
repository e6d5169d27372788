#pragma once

#include <QList>
#include <QString>
#include <QStringList>

struct InputFile {
    QString path;
    // Where it lies below the folder named on the command line ("a/b" for
    // music/a/b/x.wav from music); empty for a file named itself.
    QString subfolder;
};

struct InputFiles {
    QList<InputFile> files;
    // Entries of the folders that are no readable WAV files.
    QStringList skipped;
};

// The files named on the command line, each folder replaced by the WAV files
// in it and its subfolders (".wav" in any case, hidden names left out, in
// byte order of the names), as the window program adds a dropped folder.
// "-", standard input, stays as it is.
InputFiles expandInputFiles(const QStringList &arguments);

// `--base`: each file that lies below the folder `base` (compared resolved,
// so that links and "./" spellings agree) takes its path below it as its
// subfolder, whether it was named, listed or found in a folder. `base` is
// resolved already (NativeFiles::resolvedFolder).
void placeBelow(QList<InputFile> &files, const QString &base);

struct FileList {
    QStringList names;
    QString error;  // empty when the list was read
};

// The names in a file (`-`: standard input), one per `separator`-ended
// entry; empty entries are left out. Newline-separated entries lose a
// trailing CR (CR LF lines).
FileList readFileList(const QString &path, char separator);
