// The last net: our handlers run through platform::runReported, so what
// reaches the application's notify() is a bug; even then it reaches the error
// report, whichever way the event loop delivered the call, and the loop goes
// on with the next event.
#include "RecordedErrorReports.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QObject>
#include <QTimer>

#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>

namespace {

// Not derived from std::exception, so it has no what() to report and a handler for standard
// exceptions does not catch it.
struct NotAStandardException {};

struct Thrower {
    const char *name;
    std::function<void()> raise;
    QString reported;
};

// Expected for whatever is thrown without a message of its own.
const QString unexpected = QStringLiteral("An unexpected error occurred.");

// The first text has an é in UTF-8, which checks that what() is decoded as such.
const Thrower throwers[] = {
    {"runtime_error", [] { throw std::runtime_error("caf\xc3\xa9 is busy"); },
     QString::fromUtf8("caf\xc3\xa9 is busy")},
    {"logic_error", [] { throw std::logic_error("out of order"); }, QStringLiteral("out of order")},
    {"int", [] { throw 42; }, unexpected},
    {"other class", [] { throw NotAStandardException{}; }, unexpected},
};

// Ways the loop calls a handler; each delivers `handler` once.
struct Route {
    const char *name;
    // The context is the receiver and owns any helper object, so nothing of a delivery outlives
    // it.
    std::function<void(QObject *context, const std::function<void()> &handler)> deliver;
};

const Route routes[] = {
    {"single-shot timer",
     [](QObject *context, const std::function<void()> &handler) { QTimer::singleShot(0, context, handler); }},
    {"queued call",
     [](QObject *context, const std::function<void()> &handler) {
         QMetaObject::invokeMethod(context, handler, Qt::QueuedConnection);
     }},
    {"timer signal",
     [](QObject *context, const std::function<void()> &handler) {
         auto *timer = new QTimer(context);
         timer->setSingleShot(true);
         QObject::connect(timer, &QTimer::timeout, context, handler);
         timer->start(1);
     }},
    {"queued signal",
     [](QObject *context, const std::function<void()> &handler) {
         auto *sender = new QObject(context);
         // Queued, so that the handler runs from the loop. A direct connection would run it inside
         // setObjectName and throw straight into the test.
         QObject::connect(sender, &QObject::objectNameChanged, context, handler, Qt::QueuedConnection);
         // The signal is sent only on a change, and the name was empty before.
         sender->setObjectName(QStringLiteral("changed"));
     }},
};

TEST(GuardedApplication, AnEscapingExceptionIsReportedAndTheLoopGoesOn)
{
    for (const Route &route : routes) {
        for (const Thrower &thrower : throwers) {
            // Recorder, context and loop are new for each of the 16 pairs of route and thrower, so
            // no message carries over.
            const RecordedErrorReports reports;
            QObject context;
            QEventLoop loop;
            bool ranAfter = false;
            route.deliver(&context, thrower.raise);
            // Delivered by the same route after the throwing handler. It is what ends the loop, so
            // it must still be called after the exception.
            route.deliver(&context, [&] {
                ranAfter = true;
                loop.quit();
            });
            loop.exec();

            EXPECT_TRUE(ranAfter) << route.name << " / " << thrower.name;
            // The list must hold exactly one entry, so an exception reported twice fails as well.
            EXPECT_EQ(reports.messages, QStringList{thrower.reported}) << route.name << " / " << thrower.name;
        }
    }
}

TEST(GuardedApplication, EveryEscapeIsReportedOnItsOwn)
{
    const RecordedErrorReports reports;
    QEventLoop loop;
    int rounds = 0;
    QTimer timer;
    QObject::connect(&timer, &QTimer::timeout, &loop, [&] {
        // In round 3 quit is called before the throw. It merely tells the loop to end, so the
        // exception is still raised inside a handler and reported: three rounds, three messages.
        if (++rounds == 3)
            loop.quit();
        throw std::runtime_error("round " + std::to_string(rounds));
    });
    timer.start(0);
    loop.exec();

    EXPECT_EQ(reports.messages, (QStringList{"round 1", "round 2", "round 3"}));
}

TEST(ErrorReport, ARestoredHandlerIsTheOneThatReports)
{
    QStringList outer;
    const auto previous = platform::ErrorReport::setHandler([&](const QString &m) { outer << m; });
    {
        // Takes over from the outer handler and gives it back at the end of the block, which the
        // next report relies on.
        const RecordedErrorReports inner;
        platform::ErrorReport::show(QStringLiteral("inner"));
        EXPECT_EQ(inner.messages, QStringList{"inner"});
    }
    platform::ErrorReport::show(QStringLiteral("outer"));
    // The outer handler refers to a local list, so it must be replaced before the test returns.
    platform::ErrorReport::setHandler(previous);
    EXPECT_EQ(outer, QStringList{"outer"});
}

// Programs without a window keep the default: a line on standard error,
// named after the program.
TEST(ErrorReport, TheDefaultWritesALineToStandardError)
{
    // An empty handler selects the default report.
    const auto previous = platform::ErrorReport::setHandler({});
    QCoreApplication::setApplicationName(QStringLiteral("guarded"));
    ::testing::internal::CaptureStderr();
    platform::ErrorReport::show(QString::fromUtf8("caf\xc3\xa9 is gone"));
    const std::string written = ::testing::internal::GetCapturedStderr();
    // Restored before the check, so a failure does not leave later tests without their handler.
    platform::ErrorReport::setHandler(previous);

    EXPECT_EQ(written, "guarded: caf\xc3\xa9 is gone\n");
}

}  // namespace
