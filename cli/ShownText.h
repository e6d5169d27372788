#pragma once

#include <QByteArray>
#include <QString>

// `text` as the file system's bytes for a terminal line: control characters
// (a CR from a list, a newline or tab in a name) written as \r, \n, \t or
// \xHH, so that they neither move the cursor nor split the line. Every other
// byte stays as it is.
QByteArray shownText(const QString &text);
