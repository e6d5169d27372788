#include "NativeFiles.h"

#include "FileNames.h"
#include "OutputFolders.h"

#include <utility>

#include <fcntl.h>
#include <sys/stat.h>

using platform::FileNames::toNative;

namespace NativeFiles {

bool makeFolders(const QString &path)
{
    return naming::makeFolders(toNative(path).toStdString()) == 0;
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
