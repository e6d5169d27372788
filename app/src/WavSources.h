#pragma once

// Names given from outside the open dialog (dropped from the file manager or
// on the command line): a file stands for itself; a folder for the files
// ending in ".wav", any case, in it and its subfolders, in name order, as
// platform::expandFolders finds them. Names are the file system's bytes in
// platform::FileNames form.

#include <QByteArrayList>
#include <QList>
#include <QStringList>
#include <QUrl>

namespace WavSources {

struct Source {
    QString path;
    bool inFolder = false;  // found in a folder rather than named
    QString subfolder;      // where, below the folder named ("a/b"), or empty
};

struct Expansion {
    QList<Source> sources;
    QStringList skipped;  // folder entries that are no readable WAV file
};

Expansion expand(const QStringList &names);
// Local file URLs, their bytes kept even when they are no UTF-8.
QStringList fromUrls(const QList<QUrl> &urls);
QStringList fromArguments(const QByteArrayList &arguments);
// The open dialog's names. Qt decodes them from the folder's bytes, and
// bytes that are no UTF-8 come back as U+FFFD, naming no file. Each part of
// such a path is looked up among its folder's entries by that decoding: a
// single match gives its bytes back; otherwise the part stays as given (and
// fails to open, as a file that went away does).
QStringList fromDialog(const QStringList &chosen);

}  // namespace WavSources
