#pragma once

// The window program's error report: what escapes a handler is shown in a
// message box and the program goes on.

#include <QString>

namespace platform {

// The message as the box shows it: a full stop is appended when the last
// character sorts after ".", so "Disk full" gets one and "Done." or "Stop!"
// do not.
QString errorReportText(const QString &message);

// Makes the error report a message box: errorReportText of the message, the
// application title as caption, a stop icon and an OK button, shown through
// MessageBoxes::current(). A report from another thread is shown later on
// the user-interface thread, without making the reporting thread wait.
// Needs the application object.
void installErrorReportBox(const QString &applicationTitle);

}  // namespace platform
