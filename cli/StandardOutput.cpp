/*
 * Copies a finished MP3 from a temporary folder to standard output, and keeps that folder's path
 * out of the messages by rewriting events before another view shows them. deliver() has to wait
 * until the encoder is done with the file, and the folder lives as long as the StandardOutput
 * object.
 */
#include "StandardOutput.h"

#include "FileDescriptor.h"
#include "FileNames.h"

#include <QDir>

#include <csignal>
#include <cstring>

#include <fcntl.h>
#include <unistd.h>

StandardOutput::StandardOutput() : folder_(QDir::tempPath() + QStringLiteral("/wavforge-cli-XXXXXX"))
{}

QString StandardOutput::folder() const
{
    return folder_.isValid() ? folder_.path() : QString();
}

QString StandardOutput::deliver(const QString &file) const
{
    const platform::RegularFile mp3 = platform::openRegularFile(platform::FileNames::toNative(file).constData());
    if (!mp3.fd.valid())
        return QStringLiteral("cannot read the MP3 made: %1").arg(QString::fromLocal8Bit(std::strerror(mp3.error)));
    // A reader that goes away is an error to report, not a signal to die of.
    std::signal(SIGPIPE, SIG_IGN);
    char buffer[65536];
    for (std::uint64_t offset = 0;;) {
        const long long n = platform::readFullyAt(mp3.fd.get(), buffer, sizeof buffer, offset);
        if (n < 0)
            return QStringLiteral("cannot read the MP3 made: %1").arg(QString::fromLocal8Bit(std::strerror(errno)));
        // Zero bytes mean the end of the file, the one way out that reports success.
        if (n == 0)
            return {};
        if (const int error = platform::writeAll(STDOUT_FILENO, buffer, std::size_t(n)))
            return QStringLiteral("cannot write to standard output: %1")
                .arg(QString::fromLocal8Bit(std::strerror(error)));
        offset += std::uint64_t(n);
    }
}

void StandardOutputView::show(const FileEvent &event)
{
    FileEvent shown = event;
    // Only an output that is set is replaced; an empty one stays empty.
    if (!shown.output.isEmpty())
        shown.output = name_;
    view_.show(shown);
}
