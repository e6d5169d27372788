#include "WavSources.h"

#include "FileNames.h"
#include "FolderExpander.h"
#include "NamePattern.h"

#include <cstdlib>
#include <memory>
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
    QStringList names;
    for (const QUrl &url : urls) {
        if (url.isLocalFile())
            names << platform::FileNames::fromNative(
                QByteArray::fromPercentEncoding(url.path(QUrl::FullyEncoded).toLatin1()));
    }
    return names;
}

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

}  // namespace WavSources
