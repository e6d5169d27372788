#pragma once

// Names given from outside the open dialog (dropped from the file manager or
// on the command line): a file stands for itself; a folder for the files
// ending in ".wav", any case, in it and its subfolders, in name order.
// Names are the file system's bytes in platform::FileNames form.

#include <QByteArrayList>
#include <QList>
#include <QStringList>
#include <QUrl>

namespace WavSources {

QStringList expand(const QStringList &names);
// Local file URLs, their bytes kept even when they are no UTF-8.
QStringList fromUrls(const QList<QUrl> &urls);
QStringList fromArguments(const QByteArrayList &arguments);

}  // namespace WavSources
