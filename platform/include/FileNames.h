#pragma once

// File names as the file system holds them: bytes, usually but not always
// UTF-8. QFile::decodeName replaces bytes that are no UTF-8 by U+FFFD, so a
// name read from a folder or from the command line could no longer be opened.
// These two keep every byte: an undecodable byte b becomes the lone surrogate
// U+DC00 + b (valid UTF-8 never yields one) and turns back into b.

#include <QByteArray>
#include <QString>

namespace platform::FileNames {

QString fromNative(const QByteArray &name);
QByteArray toNative(const QString &name);

}  // namespace platform::FileNames
