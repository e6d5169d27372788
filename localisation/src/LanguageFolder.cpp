/*
 * Lists and matches directory entries through the POSIX directory calls, without sorting them.
 * forEachEntry is the shared walk: languageNames lets it run to the end, while
 * caseInsensitiveEntry stops it at the first match.
 */
#include "LanguageFolder.h"

#include "FileNames.h"

#include <dirent.h>
#include <sys/stat.h>

#include <functional>
#include <memory>

namespace LanguageFolder {

namespace {

// Calls `visit` with every entry of `folder` but "." and "..", in the
// directory's order, until it returns false.
void forEachEntry(const QString &folder, const std::function<bool(const QString &name, bool isFolder)> &visit)
{
    // The unique_ptr closes the directory on every way out, and does not call closedir when
    // opendir returned null.
    const std::unique_ptr<DIR, int (*)(DIR *)> dir(opendir(platform::FileNames::toNative(folder).constData()),
                                                   closedir);
    if (!dir)
        return;
    while (const dirent *entry = readdir(dir.get())) {
        const QByteArray native(entry->d_name);
        if (native == "." || native == "..")
            continue;
        struct stat status {};
        // Without flags fstatat follows symbolic links, so a link to a folder counts as a folder.
        // An entry whose status cannot be read counts as none.
        const bool isFolder = fstatat(dirfd(dir.get()), entry->d_name, &status, 0) == 0 && S_ISDIR(status.st_mode);
        if (!visit(platform::FileNames::fromNative(native), isFolder))
            return;
    }
}

}  // namespace

QString lowerAsciiLetters(const QString &text)
{
    QString lower = text;
    for (QChar &c : lower) {
        if (c >= u'A' && c <= u'Z')
            c = QChar(c.unicode() + (u'a' - u'A'));
    }
    return lower;
}

QStringList languageNames(const QString &folder)
{
    QStringList names;
    forEachEntry(folder, [&names](const QString &name, bool isFolder) {
        // The test looks at the end of the name but the cut is at its first dot, so
        // "Deutsch.v2.LNG" is listed as "Deutsch".
        if (!isFolder && !name.startsWith(u'.') && lowerAsciiLetters(name).endsWith(QStringLiteral(".lng")))
            names << name.left(name.indexOf(u'.'));
        return true;
    });
    return names;
}

QString caseInsensitiveEntry(const QString &folder, const QString &name)
{
    struct stat status {};
    // The two parts are joined as they are, so folder must end in "/".
    if (stat(platform::FileNames::toNative(folder + name).constData(), &status) == 0)
        return name;
    const QString wanted = lowerAsciiLetters(name);
    QString found = name;
    forEachEntry(folder, [&](const QString &entry, bool) {
        if (lowerAsciiLetters(entry) != wanted)
            return true;
        found = entry;
        return false;
    });
    return found;
}

}  // namespace LanguageFolder
