#pragma once

// Reads texts from an INI-form file the way the language files expect: section
// and key names compare without regard to case, blanks (spaces and tabs, not
// other Unicode spaces) around section names, keys and texts are dropped, one
// matching pair of double or single quotes around a text is removed, a text
// is cut to 2047 characters, and every failure (no file, no section, no key)
// reads as the empty text.
//
// Files are UTF-8, a leading byte-order mark skipped, or UTF-16LE behind its
// byte-order mark; a file that is not valid UTF-8 is read as Latin-1, so
// older 8-bit files keep their letters.

#include <QString>
#include <QStringList>

namespace platform {

class IniProfile {
public:
    // Reads the file once; a file that cannot be read holds nothing.
    explicit IniProfile(const QString &fileName);

    // The text under `key`, blanks around it dropped, in the first section
    // named `section`.
    QString ReadString(const QString &section, const QString &key) const;

    static constexpr qsizetype MaxTextLength = 2047;

private:
    QStringList lines_;
};

}  // namespace platform
