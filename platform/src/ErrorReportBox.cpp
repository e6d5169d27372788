/*
 * Shows reported errors in a message box on the user-interface thread, whichever thread reports
 * them. A report from another thread is queued, so that thread goes on without waiting for the box
 * to close.
 */
#include "ErrorReportBox.h"

#include "ErrorReport.h"
#include "MessageBoxes.h"

#include <QApplication>
#include <QThread>

namespace platform {

namespace {

void showBox(const QString &text, const QString &caption)
{
    MessageBoxes::current().show(QApplication::activeWindow(), text, caption, MessageIcon::Stop, MessageButtons::Ok);
}

}  // namespace

QString errorReportText(const QString &message)
{
    // Letters and digits sort above the full stop, so "Disk full" gains one, while a text ending
    // in a full stop or an exclamation mark stays as it is.
    if (!message.isEmpty() && message.back() > u'.')
        return message + u'.';
    return message;
}

void installErrorReportBox(const QString &applicationTitle)
{
    ErrorReport::setHandler([applicationTitle](const QString &message) {
        const QString text = errorReportText(message);
        QCoreApplication *app = QCoreApplication::instance();
        // Widgets live on the user-interface thread only.
        if (QThread::currentThread() == app->thread())
            showBox(text, applicationTitle);
        else
            QMetaObject::invokeMethod(
                app, [text, applicationTitle] { showBox(text, applicationTitle); }, Qt::QueuedConnection);
    });
}

}  // namespace platform
