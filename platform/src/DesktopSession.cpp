/*
 * Talks to the desktop over D-Bus: keeps the machine awake, shows notifications and publishes a
 * progress value. Keeping awake is asynchronous and rests on two fields: wanted_ is what the
 * caller last asked for, held_ is how far the desktop has got with it. The portal is asked first,
 * and the screen saver service if that fails; granted() then compares the two fields and gives
 * back what is no longer wanted. Without a bus connection a new request is dropped.
 */
#include "DesktopSession.h"

#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QVariantMap>

#include <algorithm>

namespace platform {
namespace {

const QString kPortalService = QStringLiteral("org.freedesktop.portal.Desktop");
const QString kScreenSaver = QStringLiteral("org.freedesktop.ScreenSaver");
// The portal's Inhibit flags: suspend and idle.
constexpr uint32_t kSuspendAndIdle = 4 | 8;

}  // namespace

DesktopSession::DesktopSession(DesktopIdentity identity, QDBusConnection bus, QObject *parent)
    : QObject(parent)
    , identity_(std::move(identity))
    , bus_(std::move(bus))
{}

DesktopSession::~DesktopSession()
{
    releaseSleep();
    hideProgress();
}

void DesktopSession::inhibitSleep(const QString &reason)
{
    if (!bus_.isConnected() || wanted_)
        return;
    wanted_ = true;
    // After a release and a new wish in quick succession the earlier question may still be open.
    // held_ is then Asking and no second one is sent: the pending answer serves this wish too.
    if (held_ == Held::Nothing)
        askPortal(reason);
}

void DesktopSession::askPortal(const QString &reason)
{
    held_ = Held::Asking;
    QDBusMessage call =
        QDBusMessage::createMethodCall(kPortalService, QStringLiteral("/org/freedesktop/portal/desktop"),
                                       QStringLiteral("org.freedesktop.portal.Inhibit"), QStringLiteral("Inhibit"));
    call << QString() << kSuspendAndIdle << QVariantMap{{QStringLiteral("reason"), reason}};
    auto *watcher = new QDBusPendingCallWatcher(bus_.asyncCall(call), this);
    connect(watcher, &QDBusPendingCallWatcher::finished, this, [this, watcher, reason] {
        // The watcher is still emitting its signal, so it may not be deleted directly.
        watcher->deleteLater();
        const QDBusPendingReply<QDBusObjectPath> reply = *watcher;
        if (reply.isError())
            askScreenSaver(reason);
        else
            granted(Held::Portal, reply.value().path(), 0);
    });
}

void DesktopSession::askScreenSaver(const QString &reason)
{
    QDBusMessage call = QDBusMessage::createMethodCall(kScreenSaver, QStringLiteral("/org/freedesktop/ScreenSaver"),
                                                       kScreenSaver, QStringLiteral("Inhibit"));
    call << identity_.name << reason;
    auto *watcher = new QDBusPendingCallWatcher(bus_.asyncCall(call), this);
    connect(watcher, &QDBusPendingCallWatcher::finished, this, [this, watcher] {
        watcher->deleteLater();
        const QDBusPendingReply<uint32_t> reply = *watcher;
        // wanted_ stays as it is, so after a failure nothing is asked again until releaseSleep()
        // has cleared it.
        if (reply.isError())
            held_ = Held::Nothing;  // no desktop service to ask: nothing to say
        else
            granted(Held::ScreenSaver, {}, reply.value());
    });
}

void DesktopSession::granted(Held how, const QString &handle, uint32_t cookie)
{
    held_ = how;
    portalHandle_ = handle;
    cookie_ = cookie;
    // releaseSleep() may have run while the question was open; it could not give back what was not
    // yet granted, so that happens now.
    if (!wanted_)
        giveBack();
}

void DesktopSession::releaseSleep()
{
    wanted_ = false;
    // In the Asking state there is no handle or cookie yet, so only wanted_ changes and granted()
    // does the rest.
    if (held_ == Held::Portal || held_ == Held::ScreenSaver)
        giveBack();
}

void DesktopSession::giveBack()
{
    // Fire and forget: the reply says nothing the program could act on.
    if (held_ == Held::Portal)
        bus_.asyncCall(QDBusMessage::createMethodCall(
            kPortalService, portalHandle_, QStringLiteral("org.freedesktop.portal.Request"), QStringLiteral("Close")));
    else if (held_ == Held::ScreenSaver)
        bus_.asyncCall(QDBusMessage::createMethodCall(kScreenSaver, QStringLiteral("/org/freedesktop/ScreenSaver"),
                                                      kScreenSaver, QStringLiteral("UnInhibit"))
                       << cookie_);
    // Cleared without waiting for the reply, so a later inhibitSleep() can ask anew at once.
    held_ = Held::Nothing;
}

void DesktopSession::notify(const QString &summary, const QString &body)
{
    if (!bus_.isConnected())
        return;
    QDBusMessage call = QDBusMessage::createMethodCall(
        QStringLiteral("org.freedesktop.Notifications"), QStringLiteral("/org/freedesktop/Notifications"),
        QStringLiteral("org.freedesktop.Notifications"), QStringLiteral("Notify"));
    // D-Bus takes the argument types from the C++ types, hence the explicit widths. Zero replaces
    // no earlier notification and -1 leaves the display time to the server.
    call << identity_.name << uint32_t{0} << identity_.icon << summary << body << QStringList()
         << QVariantMap{{QStringLiteral("desktop-entry"), identity_.desktopId}} << int32_t{-1};
    bus_.asyncCall(call);
}

void DesktopSession::showProgress(double fraction)
{
    sendProgress(std::clamp(fraction, 0.0, 1.0), true);
}

void DesktopSession::hideProgress()
{
    sendProgress(0.0, false);
}

void DesktopSession::sendProgress(double fraction, bool visible)
{
    if (!bus_.isConnected())
        return;
    // Task managers listen for this signal from any object; the entry is named by its URI.
    QString path = QStringLiteral("/") + identity_.desktopId;
    // An object path may not contain dots: org.example.App becomes /org/example/App.
    path.replace(u'.', u'/');
    QDBusMessage signal =
        QDBusMessage::createSignal(path, QStringLiteral("com.canonical.Unity.LauncherEntry"), QStringLiteral("Update"));
    signal << QStringLiteral("application://%1.desktop").arg(identity_.desktopId)
           << QVariantMap{{QStringLiteral("progress"), fraction}, {QStringLiteral("progress-visible"), visible}};
    bus_.send(signal);
}

}  // namespace platform
