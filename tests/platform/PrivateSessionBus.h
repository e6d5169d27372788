#pragma once

// A session bus of a test's own (a dbus-daemon with the session
// configuration), where the test plays the desktop's services: it records
// every call they get and every task-bar update sent on the bus.

#include "ChildProcess.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusVirtualObject>
#include <QFile>
#include <QObject>
#include <QStandardPaths>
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
    // Started by fork, not QProcess: Qt starts children by a clone that shares
    // this process's memory, and ThreadSanitizer's after-fork bookkeeping for
    // that child then runs on this thread's own state, after which the
    // sanitizer misses every lock this thread takes.
    PrivateBus()
        : daemon_(QFile::encodeName(QStandardPaths::findExecutable(QStringLiteral("dbus-daemon"))), "/",
                  {"--session", "--nofork", "--print-address=1"})
    {
        if (daemon_.waitUntil([this] { return daemon_.output().contains('\n'); }))
            address_ = QString::fromUtf8(daemon_.output()).trimmed();
    }
    PrivateBus(const PrivateBus &) = delete;
    PrivateBus &operator=(const PrivateBus &) = delete;

    QString address() const { return address_; }
    // A connection of its own under `name`: the desktop's side, or the program's.
    QDBusConnection connect(const QString &name) const { return QDBusConnection::connectToBus(address_, name); }

private:
    ChildProcess daemon_;  // killed with the bus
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
