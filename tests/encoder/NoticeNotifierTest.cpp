// The notifier that stands in for the component's hidden window: one notice
// handled per notice posted, in order, whatever other events reach it.
#include "NoticeNotifier.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEvent>

#include <gtest/gtest.h>

#include <thread>
#include <vector>

namespace {

// Notes the type of the events the notifier is given.
class EventTypes : public QObject {
public:
    bool eventFilter(QObject *, QEvent *event) override
    {
        seen.push_back(event->type());
        return false;
    }
    std::vector<QEvent::Type> seen;
};

// Counts the events the notifier is given without looking into them: an
// event a worker made is the notifier's to read first, once its hand-over is
// seen to be complete.
class EventCount : public QObject {
public:
    bool eventFilter(QObject *, QEvent *) override
    {
        ++count;
        return false;
    }
    std::size_t count = 0;
};

TEST(NoticeNotifier, AnEventOfItsTypeWithNoNoticePostedChangesNothing)
{
    std::vector<uint32_t> handled;
    NoticeNotifier notifier([&handled](const GogoMessage &notice) { handled.push_back(notice.message); });
    EventTypes types;
    notifier.installEventFilter(&types);

    notifier.post({WM_GOGO_PROGRESS, 1, 2, 7});
    QCoreApplication::processEvents();
    ASSERT_EQ(types.seen.size(), 1u);
    // The same kind of event again, sent by someone else: no notice is behind it.
    QEvent stray(types.seen.front());
    QCoreApplication::sendEvent(&notifier, &stray);
    notifier.post({WM_GOGO_FINISH, 0, 0, 7});
    QCoreApplication::processEvents();

    EXPECT_EQ(handled, (std::vector<uint32_t>{WM_GOGO_PROGRESS, WM_GOGO_FINISH}));
}

// A worker posting while the user-interface thread takes notices meets it in
// the lock now and then: the notices still come in order, one event each,
// and the thread that finds the lock held posts nothing more to itself.
TEST(NoticeNotifier, NoticesPostedWhileTheyAreTakenComeInOrderOneEventEach)
{
    constexpr uint32_t kNotices = 20000;
    std::vector<uint32_t> handled;
    NoticeNotifier notifier([&handled](const GogoMessage &notice) { handled.push_back(notice.wParam); });
    EventCount events;
    notifier.installEventFilter(&events);

    std::thread worker([&notifier] {
        for (uint32_t i = 0; i < kNotices; ++i)
            notifier.post({WM_GOGO_PROGRESS, i, 0, 7});
    });
    QElapsedTimer waited;
    waited.start();
    while (handled.size() < kNotices && waited.elapsed() < 60000)
        QCoreApplication::processEvents();
    worker.join();
    QCoreApplication::processEvents();

    ASSERT_EQ(handled.size(), kNotices);
    for (uint32_t i = 0; i < kNotices; ++i)
        ASSERT_EQ(handled[i], i);
    EXPECT_EQ(events.count, kNotices);
}

}  // namespace
