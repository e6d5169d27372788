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
    // Created before the lock is taken: see event().
    auto *wake = new QEvent(noticeEventType());
    {
        const std::lock_guard lock(lock_);
        pending_.push_back(notice);
    }
    QCoreApplication::postEvent(this, wake);
}

bool NoticeNotifier::event(QEvent *event)
{
    // Taken before the event is looked at: the worker created it before
    // releasing this lock, which orders its creation before this read.
    std::unique_lock lock(lock_);
    if (event->type() != noticeEventType()) {
        lock.unlock();
        return QObject::event(event);
    }
    const GogoMessage notice = pending_.front();
    pending_.pop_front();
    lock.unlock();
    handler_(notice);
    return true;
}
