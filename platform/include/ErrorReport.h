#pragma once

// The application-wide error report: what escapes an event handler is shown
// here and the program goes on. Programs without a window keep the default,
// a line on standard error; the window program installs a message box; tests
// install a recording handler.

#include <QString>

#include <functional>

namespace platform {

class ErrorReport {
public:
    using Handler = std::function<void(const QString &message)>;

    // Returns the handler it replaces, so that a test can put it back. An
    // empty handler brings back the default.
    static Handler setHandler(Handler handler);
    static void show(const QString &message);
    // Inside a catch block: shows the exception being handled.
    static void showCurrentException();
    // Inside a catch block: its what() (UTF-8) for a std::exception, a
    // fixed text for anything else.
    static QString currentExceptionMessage();
};

// Runs a call of our code into a handler (a button's, a notice's, a form's)
// so that what it throws reaches the error report right here; returns false
// when it threw. Qt's own frames are built without exception support: an
// exception that unwound through them would skip their clean-up. What still
// escapes to the application's notify() is a bug.
template <class Handler>
bool runReported(Handler &&handler)
{
    try {
        handler();
        return true;
    } catch (...) {
        ErrorReport::showCurrentException();
        return false;
    }
}

}  // namespace platform
