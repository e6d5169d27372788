#pragma once

// The worker's thread queue: posted from the user-interface thread, taken by
// the worker between frames without blocking, or waited on while idle.

#include "GogoMessages.h"

#include <chrono>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <optional>

class ThreadMessageQueue {
public:
    void Post(const GogoMessage &message);
    std::optional<GogoMessage> Take();
    // Returns when a message waits or `timeout` has passed.
    void WaitFor(std::chrono::milliseconds timeout);

private:
    std::mutex FLock;
    std::condition_variable FPosted;
    std::deque<GogoMessage> FMessages;
};
