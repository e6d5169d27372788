// What the desktop is told, checked on a private bus of the test's own
// (a dbus-daemon with the session configuration) where the test plays the
// desktop's services and records every call and signal it gets.
#include "DesktopSession.h"
#include "PrivateSessionBus.h"

#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusMetaType>
#include <QDBusObjectPath>
#include <QTest>
#include <QVariantMap>

#include <gtest/gtest.h>

#include <memory>
#include <vector>

using platform::DesktopSession;

namespace {

// Lies below the portal's own path, so the object registered there with its sub-paths also
// receives the Close call sent to this handle.
const QString kPortalHandle = QStringLiteral("/org/freedesktop/portal/desktop/request/1_1/t");

// Two connections share one private bus: "desktop" carries the played services and "program" is
// given to the session under test. Whatever the services receive ends up in calls_, in order of
// arrival.
class DesktopSessionTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Held by pointer because a QDBusConnection has no default constructor and the bus has to
        // be up first.
        bus_ = std::make_unique<QDBusConnection>(privateBus_.connect(QStringLiteral("desktop")));
        ASSERT_TRUE(bus_->isConnected()) << "dbus-daemon did not start";
    }

    void TearDown() override
    {
        // Connection names are shared by the whole process. Dropping both lets the next test use
        // the same names on its own bus.
        QDBusConnection::disconnectFromBus(QStringLiteral("desktop"));
        QDBusConnection::disconnectFromBus(QStringLiteral("program"));
    }

    // The connection the program's side uses.
    QDBusConnection programBus() const { return privateBus_.connect(QStringLiteral("program")); }

    // Plays `service` at `path` (and, for the portal, its request objects).
    void play(const QString &service, const QString &path, RecordingService::Answer answer = {})
    {
        // The service records into calls_ and is kept in objects_, since the registration below
        // does not own it.
        objects_.push_back(std::make_unique<RecordingService>(calls_, std::move(answer)));
        ASSERT_TRUE(bus_->registerVirtualObject(path, objects_.back().get(), QDBusConnection::SubPath));
        // The name is claimed after the object is in place, so a caller that sees the service also
        // finds something answering at its path.
        ASSERT_TRUE(bus_->registerService(service));
    }

    void playPortal()
    {
        play(QStringLiteral("org.freedesktop.portal.Desktop"), QStringLiteral("/org/freedesktop/portal/desktop"),
             [](const QDBusMessage &call) {
                 // Inhibit is answered with the request handle. Other calls, Close among them, get
                 // an empty reply.
                 if (call.member() == QStringLiteral("Inhibit"))
                     return call.createReply(QVariant::fromValue(QDBusObjectPath(kPortalHandle)));
                 return call.createReply();
             });
    }

    void playScreenSaver()
    {
        play(QStringLiteral("org.freedesktop.ScreenSaver"), QStringLiteral("/org/freedesktop/ScreenSaver"),
             [](const QDBusMessage &call) {
                 // The ScreenSaver interface identifies a grant by a number instead of an object
                 // path. The 42 given here has to come back in UnInhibit.
                 if (call.member() == QStringLiteral("Inhibit"))
                     return call.createReply(QVariant::fromValue(uint32_t{42}));
                 return call.createReply();
             });
    }

    // The members called so far, as "path member".
    std::vector<QString> called() const
    {
        std::vector<QString> out;
        for (const QDBusMessage &call : calls_)
            out.push_back(call.path() + u' ' + call.member());
        return out;
    }

    bool waitForCalls(std::size_t count)
    {
        // Runs the event loop while waiting, which the recording services need to get their calls.
        // It ends as soon as the count is reached, or fails after five seconds. More calls than
        // asked for also pass, so tests that need an exact list compare called().
        return QTest::qWaitFor([&] { return calls_.size() >= count; }, 5000);
    }

    // The three values differ in prefix or capital letter, so a mix-up between identifier, shown
    // name and icon fails the comparisons below.
    platform::DesktopIdentity identity{QStringLiteral("org.wavforge.Wavforge"), QStringLiteral("Wavforge"),
                                       QStringLiteral("wavforge")};
    // Members are destroyed from the last up: the services go before the calls_ they write to, and
    // the connection before the bus.
    PrivateBus privateBus_;
    std::unique_ptr<QDBusConnection> bus_;
    std::vector<QDBusMessage> calls_;
    std::vector<std::unique_ptr<RecordingService>> objects_;
};

TEST_F(DesktopSessionTest, ThePortalIsAskedNotToSuspendOrIdleAndItsRequestIsClosedAfter)
{
    playPortal();
    DesktopSession session(identity, programBus());
    session.inhibitSleep(QStringLiteral("Converting WAV files to MP3"));
    ASSERT_TRUE(waitForCalls(1));
    // A copy, because recording another call may move the vector's elements.
    const QDBusMessage inhibit = calls_[0];
    EXPECT_EQ(inhibit.interface(), QStringLiteral("org.freedesktop.portal.Inhibit"));
    // The portal's flags are bits: 4 for suspend plus 8 for idle gives 12. Logout (1) and user
    // switching (2) are not inhibited.
    EXPECT_EQ(inhibit.arguments().at(1).toUInt(), 12u);  // suspend and idle
    // A map inside a received message arrives still packed as a QDBusArgument, so it needs
    // qdbus_cast before it can be read.
    EXPECT_EQ(qdbus_cast<QVariantMap>(inhibit.arguments().at(2)).value(QStringLiteral("reason")).toString(),
              QStringLiteral("Converting WAV files to MP3"));
    // The call is recorded when the desktop side gets it, which is before the session has seen the
    // reply. Releasing at once would test the late grant instead, which has its own test below.
    QTest::qWait(50);  // the handle arrives

    session.releaseSleep();
    ASSERT_TRUE(waitForCalls(2));
    // Comparing the whole list also rules out a second Inhibit or a stray call.
    EXPECT_EQ(called(), (std::vector<QString>{QStringLiteral("/org/freedesktop/portal/desktop Inhibit"),
                                              kPortalHandle + QStringLiteral(" Close")}));
}

TEST_F(DesktopSessionTest, WithoutThePortalTheScreenSaverIsAskedAndReleased)
{
    playScreenSaver();
    DesktopSession session(identity, programBus());
    session.inhibitSleep(QStringLiteral("Converting WAV files to MP3"));
    // No portal is registered on this bus, so an attempt to reach it leaves no record and the
    // first recorded call is the screen saver's.
    ASSERT_TRUE(waitForCalls(1));
    EXPECT_EQ(calls_[0].arguments(),
              (QVariantList{QStringLiteral("Wavforge"), QStringLiteral("Converting WAV files to MP3")}));
    // Gives the session time to receive the number it must hand back.
    QTest::qWait(50);
    session.releaseSleep();
    ASSERT_TRUE(waitForCalls(2));
    EXPECT_EQ(calls_[1].member(), QStringLiteral("UnInhibit"));
    EXPECT_EQ(calls_[1].arguments(), QVariantList{42u});
}

// Released before the portal answered, and when the session goes: the grant
// that comes later is given back, nothing is left held.
TEST_F(DesktopSessionTest, AGrantThatArrivesAfterTheReleaseIsGivenBack)
{
    playPortal();
    {
        DesktopSession session(identity, programBus());
        session.inhibitSleep(QStringLiteral("r"));
        // No event loop runs between the two calls, so the session cannot have handled the reply
        // yet and does not know the handle.
        session.releaseSleep();
        ASSERT_TRUE(waitForCalls(2));
    }
    // Looked at after the session is destroyed: the handle's Close must still be the last call.
    EXPECT_EQ(called().back(), kPortalHandle + QStringLiteral(" Close"));
}

TEST_F(DesktopSessionTest, TheNotificationNamesTheProgramAndItsEntry)
{
    play(QStringLiteral("org.freedesktop.Notifications"), QStringLiteral("/org/freedesktop/Notifications"),
         [](const QDBusMessage &call) { return call.createReply(QVariant::fromValue(uint32_t{7})); });
    DesktopSession session(identity, programBus());
    session.notify(QStringLiteral("Conversion compleate"), QStringLiteral("3 converted, 1 failed"));
    ASSERT_TRUE(waitForCalls(1));
    const QVariantList args = calls_[0].arguments();
    // Stops here if the count is wrong, as the lines below index into the list.
    ASSERT_EQ(args.size(), 8);
    EXPECT_EQ(args[0].toString(), QStringLiteral("Wavforge"));
    EXPECT_EQ(args[2].toString(), QStringLiteral("wavforge"));
    EXPECT_EQ(args[3].toString(), QStringLiteral("Conversion compleate"));
    EXPECT_EQ(args[4].toString(), QStringLiteral("3 converted, 1 failed"));
    // The hint carries the desktop file's name without its ".desktop" ending.
    EXPECT_EQ(qdbus_cast<QVariantMap>(args[6]).value(QStringLiteral("desktop-entry")).toString(),
              QStringLiteral("org.wavforge.Wavforge"));
}

TEST_F(DesktopSessionTest, ProgressGoesToTheLauncherEntryOfTheDesktopFile)
{
    LauncherListener listener;
    // The empty service and path match the signal from any sender and any object, so the test does
    // not depend on the path the session emits from.
    ASSERT_TRUE(bus_->connect(QString(), QString(), QStringLiteral("com.canonical.Unity.LauncherEntry"),
                              QStringLiteral("Update"), &listener, SLOT(update(QDBusMessage))));
    {
        DesktopSession session(identity, programBus());
        session.showProgress(0.25);
        // Above the full range on purpose: it must arrive as 1.0.
        session.showProgress(2.0);
    }
    // Three updates are due: one for each showProgress call and one sent as the session is
    // destroyed, hence the wait outside its scope.
    ASSERT_TRUE(QTest::qWaitFor([&] { return listener.updates.size() >= 3; }, 5000));
    const auto progress = [&](std::size_t i) { return qdbus_cast<QVariantMap>(listener.updates[i].at(1)); };
    EXPECT_EQ(listener.updates[0].at(0).toString(), QStringLiteral("application://org.wavforge.Wavforge.desktop"));
    EXPECT_DOUBLE_EQ(progress(0).value(QStringLiteral("progress")).toDouble(), 0.25);
    EXPECT_TRUE(progress(0).value(QStringLiteral("progress-visible")).toBool());
    EXPECT_DOUBLE_EQ(progress(1).value(QStringLiteral("progress")).toDouble(), 1.0);
    EXPECT_FALSE(progress(2).value(QStringLiteral("progress-visible")).toBool());  // gone with the session
}

// Global because a Qt message handler is a plain function pointer and cannot capture a local list.
std::vector<QString> loggedMessages;

void recordMessage(QtMsgType, const QMessageLogContext &, const QString &message)
{
    loggedMessages.push_back(message);
}

// No call is started (its watcher would be a child of the session until it
// answers) and Qt logs nothing, not even when the session goes.
TEST(DesktopSessionWithoutBusTest, NothingHappensAndNothingIsSaid)
{
    loggedMessages.clear();
    const QtMessageHandler previous = qInstallMessageHandler(recordMessage);
    {
        // The named connection was never opened, so the session starts with one that is not
        // connected.
        DesktopSession session(
            {QStringLiteral("org.wavforge.Wavforge"), QStringLiteral("Wavforge"), QStringLiteral("wavforge")},
            QDBusConnection(QStringLiteral("no bus")));
        session.inhibitSleep(QStringLiteral("r"));
        session.notify(QStringLiteral("a"), QStringLiteral("b"));
        session.showProgress(0.5);
        EXPECT_TRUE(session.children().isEmpty());
        // Lets queued work run, so that a message logged later than the calls themselves is caught
        // too.
        QTest::qWait(20);
        session.releaseSleep();
        EXPECT_TRUE(session.children().isEmpty());
    }
    // Runs the loop once more with the recorder still installed, to catch what the session's end
    // may have queued.
    QTest::qWait(20);
    qInstallMessageHandler(previous);
    EXPECT_EQ(loggedMessages, std::vector<QString>());
}

}  // namespace
