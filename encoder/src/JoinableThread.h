#pragma once

// An OS thread that is always joined, and that can be joined without waiting
// once it has ended: a retired thread is reaped without the caller ever
// waiting for a thread that may run at a far lower priority than itself.

#include <functional>

#include <pthread.h>

class JoinableThread {
public:
    // Starts `body` at once; throws std::system_error when no thread can be made.
    explicit JoinableThread(std::function<void()> body);
    // Waits for the thread unless it has been joined already.
    ~JoinableThread();

    JoinableThread(const JoinableThread &) = delete;
    JoinableThread &operator=(const JoinableThread &) = delete;

    // Joins the thread if it has ended; true once it is joined.
    bool tryJoin();

private:
    static void *run(void *self);

    std::function<void()> body_;
    pthread_t handle_{};
    bool joined_ = false;
};
