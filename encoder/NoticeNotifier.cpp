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

NoticeNotifier::NoticeNotifier(Handler handler)
    : FHandler(std::move(handler))
{
}

void NoticeNotifier::Post(const GogoMessage &notice)
{
    // Created before the lock is taken, so that its handling, which takes the
    // lock, is ordered after its creation.
    auto *wake = new QEvent(noticeEventType());
    {
        const std::lock_guard lock(FLock);
        FPending.push_back(notice);
    }
    QCoreApplication::postEvent(this, wake);
}

bool NoticeNotifier::event(QEvent *event)
{
    if (event->type() != noticeEventType())
        return QObject::event(event);
    GogoMessage notice;
    {
        const std::lock_guard lock(FLock);
        notice = FPending.front();
        FPending.pop_front();
    }
    FHandler(notice);
    return true;
}
