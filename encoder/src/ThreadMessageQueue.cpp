/*
 * Passes messages between threads, first in, first out; waitFor removes nothing, so a take must
 * follow it.
 */
#include "ThreadMessageQueue.h"

void ThreadMessageQueue::post(const GogoMessage &message)
{
    {
        const std::lock_guard lock(lock_);
        messages_.push_back(message);
    }
    posted_.notify_one();
}

std::optional<GogoMessage> ThreadMessageQueue::take()
{
    const std::lock_guard lock(lock_);
    if (messages_.empty())
        return std::nullopt;
    const GogoMessage message = messages_.front();
    messages_.pop_front();
    return message;
}

void ThreadMessageQueue::waitFor(std::chrono::milliseconds timeout)
{
    std::unique_lock lock(lock_);
    posted_.wait_for(lock, timeout, [this] { return woken_ || !messages_.empty(); });
    // Uses up the wake: one made before the wait still ends it, and several made by then count as
    // one.
    woken_ = false;
}

void ThreadMessageQueue::wake()
{
    {
        const std::lock_guard lock(lock_);
        woken_ = true;
    }
    posted_.notify_one();
}
