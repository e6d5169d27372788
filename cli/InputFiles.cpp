#include "InputFiles.h"

#include "FileDescriptor.h"
#include "FileNames.h"
#include "FolderExpander.h"
#include "NamePattern.h"

#include <cstring>
#include <string>
#include <vector>

#include <fcntl.h>
#include <unistd.h>

using platform::FileNames::fromNative;
using platform::FileNames::toNative;

InputFiles expandInputFiles(const QStringList &arguments)
{
    if (arguments == QStringList{QStringLiteral("-")})
        return {{{arguments.first(), {}}}, {}};
    std::vector<std::string> names;
    for (const QString &argument : arguments)
        names.push_back(toNative(argument).toStdString());
    const platform::ExpandedNames found = platform::expandFolders(names);
    InputFiles input;
    for (const auto &file : found.files)
        input.files.append({fromNative(QByteArray::fromStdString(file.path)),
                            file.inFolder
                                ? fromNative(QByteArray::fromStdString(naming::subfolderBelow(file.path, names)))
                                : QString()});
    for (const std::string &path : found.skipped)
        input.skipped << fromNative(QByteArray::fromStdString(path));
    return input;
}

FileList readFileList(const QString &path, char separator)
{
    const bool standardInput = path == QLatin1String("-");
    platform::FileDescriptor opened(standardInput ? -1 : ::open(toNative(path).constData(), O_RDONLY | O_CLOEXEC));
    const int fd = standardInput ? STDIN_FILENO : opened.get();
    if (fd < 0)
        return {{},
                QStringLiteral("cannot open the list %1: %2").arg(path, QString::fromLocal8Bit(std::strerror(errno)))};
    QByteArray bytes;
    char buffer[65536];
    for (;;) {
        const ssize_t n = platform::retryOnInterrupt([&] { return ::read(fd, buffer, sizeof buffer); });
        if (n < 0)
            return {
                {},
                QStringLiteral("cannot read the list %1: %2").arg(path, QString::fromLocal8Bit(std::strerror(errno)))};
        if (n == 0)
            break;
        bytes.append(buffer, n);
    }
    FileList list;
    for (const QByteArray &name : bytes.split(separator)) {
        // In a list "-" is a file of that name, not standard input.
        if (!name.isEmpty())
            list.names << fromNative(name == "-" ? QByteArray("./-") : name);
    }
    return list;
}
