#pragma once

// The folder operations of the language dialog, as the original file search
// and file system behave: entries in the directory's own order, names
// compared without regard to the case of A to Z.

#include <QString>
#include <QStringList>

namespace LanguageFolder {

// The language names of `folder`: for every entry "*.lng" (the extension in
// any case) that is not hidden (a name beginning with ".") and not a folder,
// the part of its name before the first ".", in the order the directory
// returns them. An unreadable folder lists nothing.
QStringList languageNames(const QString &folder);

// The entry of `folder` named `name` without regard to the case of A to Z:
// `name` itself when it exists, else the first entry that matches, else
// `name`.
QString caseInsensitiveEntry(const QString &folder, const QString &name);

// A to Z lower-cased; every other character as it is.
QString lowerAsciiLetters(const QString &text);

}  // namespace LanguageFolder
