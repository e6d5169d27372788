/*
 * Builds the list of input files and the subfolder each one's MP3 is mirrored into. readFileList
 * yields names from a list, expandInputFiles turns names and folders into files, and placeBelow
 * then overwrites the subfolder of those that lie under the base. Paths pass through toNative and
 * fromNative around the byte-string helpers.
 */
#include "InputFiles.h"

#include "FileDescriptor.h"
#include "FileNames.h"
#include "FolderExpander.h"
#include "NamePattern.h"
#include "OutputFolders.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include <fcntl.h>
#include <unistd.h>

using platform::FileNames::fromNative;
using platform::FileNames::toNative;

InputFiles expandInputFiles(const QStringList &arguments)
{
    // Only a lone "-" takes this way out; it skips the folder expansion, so nothing looks for a
    // file of that name.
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

void placeBelow(QList<InputFile> &files, const QString &base)
{
    // The closing slash keeps /music from matching /music2/x.wav; a base of "/" already has it.
    const QString prefix = base.endsWith(QLatin1Char('/')) ? base : base + QLatin1Char('/');
    for (InputFile &file : files) {
        const QString resolved =
            fromNative(QByteArray::fromStdString(naming::withResolvedFolder(toNative(file.path).toStdString())));
        if (!resolved.startsWith(prefix))
            continue;
        const QString below = resolved.mid(prefix.size());
        // For a/b/x.wav the last slash is at 3, giving a/b. For x.wav it is -1, raised to 0
        // because left() with a negative count would return the whole name.
        file.subfolder = below.left(std::max<qsizetype>(below.lastIndexOf(QLatin1Char('/')), 0));
    }
}

FileList readFileList(const QString &path, char separator)
{
    const bool standardInput = path == QLatin1String("-");
    // Holds -1 for standard input, so this object never owns that descriptor.
    platform::FileDescriptor opened(standardInput ? -1 : ::open(toNative(path).constData(), O_RDONLY | O_CLOEXEC));
    const int fd = standardInput ? STDIN_FILENO : opened.get();
    if (fd < 0)
        return {{},
                QStringLiteral("cannot open the list %1: %2").arg(path, QString::fromLocal8Bit(std::strerror(errno)))};
    // Everything is read before splitting, so a name that straddles two reads stays whole.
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
    // A separator at the end of the list yields one last empty entry, dropped below. The CR goes
    // first, so a line holding only CR LF counts as empty too.
    for (QByteArray name : bytes.split(separator)) {
        // A list written on Windows ends its lines with CR LF; a name that
        // really ends in CR can be listed with NUL separators.
        if (separator == '\n' && name.endsWith('\r'))
            name.chop(1);
        // In a list "-" is a file of that name, not standard input.
        if (!name.isEmpty())
            list.names << fromNative(name == "-" ? QByteArray("./-") : name);
    }
    return list;
}
