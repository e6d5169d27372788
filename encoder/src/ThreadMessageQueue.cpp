#include "ThreadMessageQueue.h"

void ThreadMessageQueue::Post(const GogoMessage &message)
{
    {
        const std::lock_guard lock(FLock);
        FMessages.push_back(message);
    }
    FPosted.notify_one();
}

std::optional<GogoMessage> ThreadMessageQueue::Take()
{
    const std::lock_guard lock(FLock);
    if (FMessages.empty())
        return std::nullopt;
    const GogoMessage message = FMessages.front();
    FMessages.pop_front();
    return message;
}

void ThreadMessageQueue::WaitFor(std::chrono::milliseconds timeout)
{
    std::unique_lock lock(FLock);
    FPosted.wait_for(lock, timeout, [this] { return !FMessages.empty(); });
}
