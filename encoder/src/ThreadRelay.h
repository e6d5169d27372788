#pragma once

// ThreadRelay: one worker carried by a succession of OS threads, so that its
// priority can rise again on an ordinary account. Lowering a thread is always
// allowed, raising it (leaving SCHED_IDLE, a lower nice value) needs privilege;
// but a new thread starts with the scheduling of the thread that creates it.
// So when the kernel refuses to raise the running thread, the user-interface
// thread creates a fresh one, lowers it to the priority asked and lets it wait;
// the running thread hands over at its next safe point and ends.
//
// The worker's body runs in legs: the leg runs on the thread holding the baton
// and returns at a safe point once handOverDue() says so. Handing over the
// baton orders everything the old thread did before whatever the new one does,
// so state used by one thread at a time may travel with it unguarded.

#include "JoinableThread.h"
#include "ThreadPriority.h"

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <list>
#include <mutex>

#include <sys/types.h>

class ThreadRelay {
public:
    enum class LegEnd { HandOver, Finish };
    using Leg = std::function<LegEnd()>;

    // Starts the first thread at `priority`. `wake` makes an idle leg look at
    // handOverDue() at once; it is called on the user-interface thread. Every
    // thread bears `name` (at most 15 characters), as tools list them.
    ThreadRelay(const char *name, Leg leg, std::function<void()> wake, TThreadPriority priority);
    // Waits for every thread: the owner must first have made the leg finish.
    ~ThreadRelay();

    ThreadRelay(const ThreadRelay &) = delete;
    ThreadRelay &operator=(const ThreadRelay &) = delete;

    // User-interface thread: the worker's priority from now on. Never waits
    // for the leg; a thread that could not be made leaves the best reached.
    void setPriority(TThreadPriority priority);

    // The leg: whether to return HandOver at the next safe point.
    bool handOverDue() const { return handOverDue_.load(std::memory_order_acquire); }
    // The leg: puts its own thread at tpIdle; a move not yet made is dropped.
    void becomeIdle();

private:
    struct Runner {
        Runner(uint64_t number, std::function<void()> body);
        uint64_t number;
        pid_t tid = 0;
        JoinableThread thread;
    };

    // The rest with lock_ held, but for the two steps of a thread's own.
    // A new thread at `priority`, waiting for the baton.
    Runner &spawn(TThreadPriority priority);
    // Joins the threads that have ended.
    void reap();
    Runner &designated();

    // Whether this thread got the baton (or was superseded before its turn).
    bool waitForBaton(uint64_t number);
    void passBaton(LegEnd end);

    const char *name_;
    Leg leg_;
    std::function<void()> wake_;

    std::mutex lock_;
    std::condition_variable changed_;
    std::list<Runner> runners_;  // the threads not yet joined, oldest first
    uint64_t lastNumber_ = 0;
    uint64_t holder_ = 0;      // runs the leg now
    uint64_t designated_ = 0;  // runs the leg once the holder hands over
    bool finished_ = false;    // the body has ended: no thread runs a leg again
    std::atomic<bool> handOverDue_{false};
};
