#include "NoticeNotifier.h"

#include <QCoreApplication>
#include <QEvent>

namespace {

QEvent::Type noticeEventType()
{
    static const auto type = static_cast<QEvent::Type>(QEvent::registerEventType());
    return type;
}

}  // namespace

NoticeNotifier::NoticeNotifier(Handler handler) : handler_(std::move(handler))
{}

void NoticeNotifier::post(const GogoMessage &notice)
{
    // Created before the lock is taken: no allocation inside it.
    auto *wake = new QEvent(noticeEventType());
    {
        const std::lock_guard lock(lock_);
        pending_.push_back(notice);
    }
    posted_.fetch_add(1, std::memory_order_release);
    QCoreApplication::postEvent(this, wake);
}

bool NoticeNotifier::event(QEvent *event)
{
    // Orders the worker's making of the event before the read of its type;
    // Qt's own queue does, but not in a way thread checkers can see.
    (void)posted_.load(std::memory_order_acquire);
    if (event->type() != noticeEventType())
        return QObject::event(event);
    ++owed_;
    while (owed_ > 0) {
        // Never waits for the worker, which may run under SCHED_IDLE and be
        // kept from the processor inside this lock. Held, the lock is the
        // worker's inside post(), whose own event follows once it lets go:
        // that event takes what is owed, in order.
        std::unique_lock lock(lock_, std::try_to_lock);
        if (!lock)
            return true;
        // An event of our type that no post stands for (sent by anyone else)
        // finds nothing to take.
        if (pending_.empty()) {
            owed_ = 0;
            return true;
        }
        const GogoMessage notice = pending_.front();
        pending_.pop_front();
        --owed_;
        lock.unlock();
        // Taken one at a time, just before it is handled: a handler that
        // runs an event loop takes the next one in there, still in order.
        handler_(notice);
    }
    return true;
}
