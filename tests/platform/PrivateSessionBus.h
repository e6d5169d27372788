#pragma once

// A session bus of a test's own (a dbus-daemon with the session
// configuration), where the test plays the desktop's services: it records
// every call they get and every task-bar update sent on the bus.

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusVirtualObject>
#include <QObject>
#include <QProcess>
#include <QVariantList>

#include <functional>
#include <utility>
#include <vector>

// Answers every method call on one object path and records it.
class RecordingService : public QDBusVirtualObject {
public:
    using Answer = std::function<QDBusMessage(const QDBusMessage &)>;

    RecordingService(std::vector<QDBusMessage> &calls, Answer answer) : calls_(calls), answer_(std::move(answer)) {}
    QString introspect(const QString &) const override { return {}; }
    bool handleMessage(const QDBusMessage &message, const QDBusConnection &connection) override
    {
        calls_.push_back(message);
        connection.send(answer_ ? answer_(message) : message.createReply());
        return true;
    }

private:
    std::vector<QDBusMessage> &calls_;
    Answer answer_;
};

class PrivateBus {
public:
    PrivateBus()
    {
        daemon_.start(QStringLiteral("dbus-daemon"),
                      {QStringLiteral("--session"), QStringLiteral("--nofork"), QStringLiteral("--print-address=1")});
        if (daemon_.waitForReadyRead(5000))
            address_ = QString::fromUtf8(daemon_.readLine()).trimmed();
    }
    ~PrivateBus()
    {
        daemon_.kill();
        daemon_.waitForFinished();
    }
    PrivateBus(const PrivateBus &) = delete;
    PrivateBus &operator=(const PrivateBus &) = delete;

    QString address() const { return address_; }
    // A connection of its own under `name`: the desktop's side, or the program's.
    QDBusConnection connect(const QString &name) const { return QDBusConnection::connectToBus(address_, name); }

private:
    QProcess daemon_;
    QString address_;
};

// The task bar's signals, caught as a task manager would. QtDBus takes a bus
// signal only by a slot's name.
class LauncherListener : public QObject {
    Q_OBJECT
public:
    std::vector<QVariantList> updates;
public slots:
    void update(const QDBusMessage &message) { updates.push_back(message.arguments()); }
};
