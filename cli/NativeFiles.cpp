/*
 * Hands names to the system calls as their on-disk bytes through toNative, and reports each
 * failure only as false or an empty string.
 */
#include "NativeFiles.h"

#include "FileNames.h"
#include "OutputFolders.h"

#include <climits>
#include <cstdlib>
#include <utility>

#include <fcntl.h>
#include <sys/stat.h>

using platform::FileNames::fromNative;
using platform::FileNames::toNative;

namespace NativeFiles {

bool makeFolders(const QString &path)
{
    return naming::makeFolders(toNative(path).toStdString()) == 0;
}

QString resolvedFolder(const QString &path)
{
    char resolved[PATH_MAX];
    // realpath fails when a part of the path does not exist, so a missing folder comes back empty
    // just as a plain file does below.
    if (!::realpath(toNative(path).constData(), resolved))
        return {};
    struct stat status;
    if (::stat(resolved, &status) != 0 || !S_ISDIR(status.st_mode))
        return {};
    return fromNative(resolved);
}

bool isAtLeastAsNew(const QString &path, const QString &other)
{
    struct stat mine;
    struct stat theirs;
    if (::stat(toNative(path).constData(), &mine) != 0 || ::stat(toNative(other).constData(), &theirs) != 0)
        return false;
    // Seconds compare first, nanoseconds on a tie: (10, 5) is older than (10, 7), and equal times
    // count as new enough.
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
