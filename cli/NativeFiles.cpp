#include "NativeFiles.h"

#include "FileNames.h"

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <memory>
#include <utility>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

using platform::FileNames::fromNative;
using platform::FileNames::toNative;

namespace NativeFiles {

namespace {

bool isFolder(const QByteArray &path)
{
    struct stat status;
    return ::stat(path.constData(), &status) == 0 && S_ISDIR(status.st_mode);
}

QString currentFolder()
{
    std::unique_ptr<char, decltype(&std::free)> cwd(::getcwd(nullptr, 0), &std::free);
    return cwd ? fromNative(cwd.get()) : QString();
}

}  // namespace

bool makeFolders(const QString &path)
{
    const QByteArray bytes = toNative(path);
    for (qsizetype slash = bytes.indexOf('/', 1); slash > 0; slash = bytes.indexOf('/', slash + 1)) {
        if (::mkdir(bytes.left(slash).constData(), 0777) != 0 && errno != EEXIST)
            return false;
    }
    if (::mkdir(bytes.constData(), 0777) != 0 && errno != EEXIST)
        return false;
    return isFolder(bytes);
}

QString resolvedFolder(const QString &path)
{
    char resolved[PATH_MAX];
    if (!::realpath(toNative(path).constData(), resolved) || !isFolder(resolved))
        return {};
    return fromNative(resolved);
}

QString withResolvedFolder(const QString &path)
{
    const qsizetype slash = path.lastIndexOf(QLatin1Char('/'));
    const QString folder = slash < 0 ? QStringLiteral(".") : slash == 0 ? QStringLiteral("/") : path.left(slash);
    const QString name = path.mid(slash + 1);
    if (const QString resolved = resolvedFolder(folder); !resolved.isEmpty())
        return resolved + (resolved.endsWith(QLatin1Char('/')) ? QString() : QStringLiteral("/")) + name;
    return folder.startsWith(QLatin1Char('/')) ? path : currentFolder() + QLatin1Char('/') + path;
}

bool isAtLeastAsNew(const QString &path, const QString &other)
{
    struct stat mine;
    struct stat theirs;
    if (::stat(toNative(path).constData(), &mine) != 0 || ::stat(toNative(other).constData(), &theirs) != 0)
        return false;
    const auto time = [](const struct stat &status) {
        return std::pair(status.st_mtim.tv_sec, status.st_mtim.tv_nsec);
    };
    return time(mine) >= time(theirs);
}

bool copyTimes(const QString &from, const QString &to)
{
    struct stat status;
    if (::stat(toNative(from).constData(), &status) != 0)
        return false;
    const struct timespec times[2] = {status.st_atim, status.st_mtim};
    return ::utimensat(AT_FDCWD, toNative(to).constData(), times, 0) == 0;
}

}  // namespace NativeFiles
