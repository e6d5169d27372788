/*
 * Turns names from the command line, dropped URLs and the file dialog into the program's file name
 * form, and expands folders among such names into WAV sources. The conversions work on bytes where
 * they can, so a name that is not valid text still leads to its file.
 */
#include "WavSources.h"

#include "FileNames.h"
#include "FolderExpander.h"
#include "NamePattern.h"

#include <QFile>

#include <cstdlib>
#include <dirent.h>
#include <memory>
#include <optional>
#include <string>
#include <unistd.h>
#include <vector>

namespace WavSources {

Expansion expand(const QStringList &names)
{
    std::vector<std::string> native;
    for (const QString &name : names)
        native.push_back(platform::FileNames::toNative(name).toStdString());
    const platform::ExpandedNames found = platform::expandFolders(native);
    Expansion expansion;
    // subfolderBelow gets all the names given, to place the file below one of them; a file named
    // directly has no subfolder.
    for (const auto &file : found.files)
        expansion.sources.push_back(
            {platform::FileNames::fromNative(QByteArray::fromStdString(file.path)), file.inFolder,
             file.inFolder
                 ? platform::FileNames::fromNative(QByteArray::fromStdString(naming::subfolderBelow(file.path, native)))
                 : QString()});
    for (const std::string &path : found.skipped)
        expansion.skipped << platform::FileNames::fromNative(QByteArray::fromStdString(path));
    return expansion;
}

QStringList fromUrls(const QList<QUrl> &urls)
{
    // The path is decoded from percent signs straight to bytes: "%E9" becomes the single byte E9
    // and never passes through text. URLs that are not local are dropped.
    QStringList names;
    for (const QUrl &url : urls) {
        if (url.isLocalFile())
            names << platform::FileNames::fromNative(
                QByteArray::fromPercentEncoding(url.path(QUrl::FullyEncoded).toLatin1()));
    }
    return names;
}

// In /home/me, "a.wav" becomes "/home/me/a.wav". If the working directory cannot be read, the name
// stays relative.
QStringList fromArguments(const QByteArrayList &arguments)
{
    // Rows keep the folder of their file, so relative names become absolute.
    const std::unique_ptr<char, void (*)(void *)> cwd(::getcwd(nullptr, 0), ::free);
    const QByteArray folder = cwd ? QByteArray(cwd.get()) + '/' : QByteArray();
    QStringList names;
    for (const QByteArray &argument : arguments)
        names << platform::FileNames::fromNative(argument.startsWith('/') ? argument : folder + argument);
    return names;
}

namespace {

QByteArray entryDecodedAs(const QByteArray &folder, const QString &part)
{
    const std::unique_ptr<DIR, int (*)(DIR *)> entries(::opendir(folder.isEmpty() ? "/" : folder.constData()),
                                                       ::closedir);
    // Different byte names can decode to the same text, so only a single match counts. With none,
    // several or an unreadable folder, the text itself is converted.
    std::optional<QByteArray> match;
    int matches = 0;
    while (const dirent *entry = entries ? ::readdir(entries.get()) : nullptr) {
        if (QFile::decodeName(entry->d_name) == part) {
            match = QByteArray(entry->d_name);
            ++matches;
        }
    }
    return matches == 1 ? *match : platform::FileNames::toNative(part);
}

}  // namespace

QStringList fromDialog(const QStringList &chosen)
{
    QStringList names;
    for (const QString &path : chosen) {
        if (!path.startsWith(u'/') || !path.contains(QChar::ReplacementCharacter)) {
            names << path;
            continue;
        }
        // Rebuilt from the root down, because each lookup needs the real bytes of the folder
        // above: for the second part of "/a/b", bytes is "/a/" and the folder searched is "/a".
        QByteArray bytes;
        for (const QString &part : path.split(u'/', Qt::SkipEmptyParts)) {
            bytes += '/';
            bytes += part.contains(QChar::ReplacementCharacter) ? entryDecodedAs(bytes.chopped(1), part)
                                                                : platform::FileNames::toNative(part);
        }
        names << platform::FileNames::fromNative(bytes);
    }
    return names;
}

}  // namespace WavSources
