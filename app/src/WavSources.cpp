#include "WavSources.h"

#include "FileNames.h"

#include <algorithm>
#include <cstdlib>
#include <dirent.h>
#include <memory>
#include <sys/stat.h>
#include <unistd.h>

namespace WavSources {

namespace {

bool isFolder(const QByteArray &native)
{
    struct stat status {};
    return ::stat(native.constData(), &status) == 0 && S_ISDIR(status.st_mode);
}

bool hasWavEnding(const QByteArray &name)
{
    return name.size() > 4 && name.right(4).toLower() == ".wav";
}

// Native names below `folder`, each ending in ".wav", sorted as byte strings.
void collect(const QByteArray &folder, QByteArrayList &found)
{
    const std::unique_ptr<DIR, int (*)(DIR *)> dir(::opendir(folder.constData()), ::closedir);
    if (!dir)
        return;
    QByteArrayList entries;
    while (const dirent *entry = ::readdir(dir.get())) {
        const QByteArray name(entry->d_name);
        if (name != "." && name != "..")
            entries << name;
    }
    std::sort(entries.begin(), entries.end());
    const QByteArray prefix = folder.endsWith('/') ? folder : folder + '/';
    for (const QByteArray &name : entries) {
        const QByteArray path = prefix + name;
        if (isFolder(path))
            collect(path, found);
        else if (hasWavEnding(name))
            found << path;
    }
}

}  // namespace

QStringList expand(const QStringList &names)
{
    QStringList files;
    for (const QString &name : names) {
        const QByteArray native = platform::FileNames::toNative(name);
        if (!isFolder(native)) {
            files << name;
            continue;
        }
        QByteArrayList found;
        collect(native, found);
        for (const QByteArray &path : found)
            files << platform::FileNames::fromNative(path);
    }
    return files;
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
