/*
 * Passes error messages to a handler that can be exchanged at run time, or to standard error while
 * none is set. An exception being handled is first turned into its message.
 */
#include "ErrorReport.h"

#include <QCoreApplication>

#include <cstdio>
#include <exception>
#include <mutex>
#include <utility>

namespace platform {

namespace {

void writeToStandardError(const QString &message)
{
    const QString program = QCoreApplication::applicationName();
    std::fprintf(stderr, "%s: %s\n", program.toLocal8Bit().constData(), message.toLocal8Bit().constData());
    std::fflush(stderr);
}

// Handlers may be replaced while another thread's event loop reports.
std::mutex handlerLock;
ErrorReport::Handler handler;

}  // namespace

ErrorReport::Handler ErrorReport::setHandler(Handler replacement)
{
    const std::lock_guard guard(handlerLock);
    return std::exchange(handler, std::move(replacement));
}

void ErrorReport::show(const QString &message)
{
    Handler current;
    {
        // Copied under the lock but called after it: a handler that itself calls show() or
        // setHandler() would otherwise wait on a mutex its own thread holds.
        const std::lock_guard guard(handlerLock);
        current = handler;
    }
    if (current)
        current(message);
    else
        writeToStandardError(message);
}

void ErrorReport::showCurrentException()
{
    show(currentExceptionMessage());
}

QString ErrorReport::currentExceptionMessage()
{
    try {
        // Rethrows the exception being handled to learn its type, so this must run while one is
        // being handled; with none active, throw ends the program.
        throw;
    } catch (const std::exception &e) {
        return QString::fromUtf8(e.what());
    } catch (...) {
        return QStringLiteral("An unexpected error occurred.");
    }
}

}  // namespace platform
