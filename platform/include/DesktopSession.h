#pragma once

// What the desktop is told while the program works through a long job, over
// the session bus: not to suspend or go idle (the inhibit portal, else the
// screen saver's inhibit), a notification when it is done, and its progress
// on the task bar (the launcher entry signal that task managers and docks
// read). Every call is asynchronous, so a missing or slow service never
// blocks the caller; without a session bus nothing happens and nothing is said.

#include <QDBusConnection>
#include <QObject>
#include <QString>

#include <cstdint>

namespace platform {

struct DesktopIdentity {
    QString desktopId;  // the desktop entry's file name without ".desktop"
    QString name;       // shown by the desktop as the sender
    QString icon;       // icon theme name
};

class DesktopSession : public QObject {
public:
    explicit DesktopSession(DesktopIdentity identity, QDBusConnection bus = QDBusConnection::sessionBus(),
                            QObject *parent = nullptr);
    // Releases the inhibition and takes the progress away.
    ~DesktopSession() override;

    // Asks the desktop not to suspend or go idle; the desktop may show `reason`.
    void inhibitSleep(const QString &reason);
    void releaseSleep();
    void notify(const QString &summary, const QString &body);
    // Progress on the task bar, 0 to 1, until hideProgress().
    void showProgress(double fraction);
    void hideProgress();

private:
    enum class Held { Nothing, Asking, Portal, ScreenSaver };

    void askPortal(const QString &reason);
    void askScreenSaver(const QString &reason);
    // A grant that arrives after the release is given back at once.
    void granted(Held how, const QString &handle, uint32_t cookie);
    void giveBack();
    void sendProgress(double fraction, bool visible);

    DesktopIdentity identity_;
    QDBusConnection bus_;
    Held held_ = Held::Nothing;
    bool wanted_ = false;   // inhibited from the caller's point of view
    QString portalHandle_;  // the portal's request object
    uint32_t cookie_ = 0;   // the screen saver's
};

}  // namespace platform
