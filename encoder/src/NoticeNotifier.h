#pragma once

// Stands in for the component's hidden notification window: lives on the
// user-interface thread; the worker posts notices from its own thread without
// waiting, and they are handled there in the order posted. Notices still
// pending when the notifier is destroyed are dropped.

#include "GogoMessages.h"

#include <QObject>

#include <atomic>
#include <cstdint>
#include <deque>
#include <functional>
#include <mutex>

class NoticeNotifier : public QObject {
public:
    using Handler = std::function<void(const GogoMessage &notice)>;

    explicit NoticeNotifier(Handler handler);

    // Any thread.
    void post(const GogoMessage &notice);

protected:
    bool event(QEvent *event) override;

private:
    Handler handler_;
    // The notices themselves travel here, under a lock of ours, and each
    // posted event stands for one of them.
    std::mutex lock_;
    std::deque<GogoMessage> pending_;
    std::atomic<uint64_t> posted_{0};
    // Events handled whose notice is not yet taken; the user-interface
    // thread's alone.
    std::size_t owed_ = 0;
};
