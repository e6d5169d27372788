#pragma once

#include <QString>

// The MP3 file for `source`: its extension (from the last "." of the file
// name on) replaced by ".mp3", or ".mp3" appended when the name has no ".".
// With `folder` set, the file goes there instead of beside the source.
QString mp3DestinationFor(const QString &source, const QString &folder = {});
