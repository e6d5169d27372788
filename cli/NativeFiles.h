#pragma once

// File-system calls on names that come from platform::FileNames, made on the
// names' own bytes: Qt's file classes would turn bytes that are no UTF-8 into
// U+FFFD and miss the file.

#include <QString>
#include <QStringList>

namespace NativeFiles {

// Creates the folder and the missing ones above it.
bool makeFolders(const QString &path);
// The folder `path` with its symbolic links, "." and ".." resolved; empty
// when it is no folder.
QString resolvedFolder(const QString &path);
// Whether `path` exists and was modified no earlier than `other`.
bool isAtLeastAsNew(const QString &path, const QString &other);
// Gives `to` the access and modification times of `from`; false when either fails.
bool copyTimes(const QString &from, const QString &to);

}  // namespace NativeFiles
