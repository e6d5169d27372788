#pragma once

// An X server of the test's own on a free display (Xvfb), with a window
// manager (Openbox) managing it, as a user's desktop has: keys then come
// from the server as a keyboard's do, focus is the manager's to give, and
// the server's own keyboard map applies. Both end with the session.

#include <QByteArray>
#include <QString>
#include <QTemporaryDir>

#include <sys/types.h>

class X11Session {
public:
    X11Session();
    ~X11Session();
    X11Session(const X11Session &) = delete;
    X11Session &operator=(const X11Session &) = delete;

    // Empty when the server or the manager did not come up; `failure` says why.
    const QByteArray &display() const { return display_; }
    const QString &failure() const { return failure_; }

    // Types keys through the server's test extension (xdotool), as a keyboard
    // would; `actions` are xdotool's, e.g. {"keydown", "alt", "keyup", "alt"}.
    bool type(const QStringList &actions) const;

private:
    bool startServer();
    bool startManager();

    QTemporaryDir folder_;
    pid_t server_ = -1;
    pid_t manager_ = -1;
    QByteArray display_;
    QString failure_;
};
