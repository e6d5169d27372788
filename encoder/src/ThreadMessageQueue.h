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
    void post(const GogoMessage &message);
    std::optional<GogoMessage> take();
    // Returns when a message waits, wake() was called or `timeout` has passed.
    void waitFor(std::chrono::milliseconds timeout);
    // Ends a wait without a message.
    void wake();

private:
    std::mutex lock_;
    std::condition_variable posted_;
    std::deque<GogoMessage> messages_;
    bool woken_ = false;
};
