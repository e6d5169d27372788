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
//
// The user-interface thread never waits for a thread of the worker: who holds
// the baton, who gets it next and whether the body has ended live in one
// atomic word, changed without a lock. A thread that may run under SCHED_IDLE
// could be kept from the processor for long while holding a lock, and the
// window would wait with it.

#include "JoinableThread.h"
#include "ThreadPriority.h"

#include <atomic>
#include <cstdint>
#include <functional>
#include <list>
#include <memory>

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
    // for a thread of the worker; a thread that could not be made leaves the
    // best reached.
    void setPriority(TThreadPriority priority);

    // The leg: whether to return HandOver at the next safe point.
    bool handOverDue() const;
    // The leg: puts its own thread at tpIdle; a move not yet made is dropped.
    void becomeIdle();

private:
    // Holder and designated runner numbers and the finished mark, packed.
    struct Baton {
        uint32_t holder = 0;      // runs the leg now
        uint32_t designated = 0;  // runs the leg once the holder hands over
        bool finished = false;    // the body has ended: no thread runs a leg again

        uint64_t packed() const;
        static Baton unpack(uint64_t word);
    };

    struct Runner {
        Runner(uint32_t number, std::shared_ptr<std::atomic<bool>> chosen, std::function<void()> body);
        uint32_t number;
        pid_t tid = 0;
        // Set once it has been designated: before that, a thread that is not
        // the designated one is not yet superseded.
        std::shared_ptr<std::atomic<bool>> chosen;
        JoinableThread thread;
    };

    // User-interface thread only: the runners list is its own.
    // A new thread at `priority`, waiting to be designated.
    Runner &spawn(TThreadPriority priority);
    // Joins the threads that have ended.
    void reap();
    Runner &runner(uint32_t number);
    // The designated thread, held back from ending until release().
    Runner &holdDesignated();
    void release();

    // A runner's own steps.
    // Whether this thread got the baton (or was superseded before its turn).
    bool waitForBaton(uint32_t number, const std::atomic<bool> &chosen);
    void passBaton(LegEnd end);
    // Before a thread ends: while the user-interface thread changes its
    // scheduling, its tid must stay its own.
    void waitUntilReleased(uint32_t number);

    // Changes the baton word with `change`, which sees the current state.
    template <class Change>
    Baton update(Change change);
    void announceChange();

    const char *name_;
    Leg leg_;
    std::function<void()> wake_;

    std::atomic<uint64_t> baton_{0};
    // Counts the changes of the baton word and of the runners' chosen marks;
    // waiting threads sleep on it, not on the word, which may change and
    // change back between their look and their sleep.
    std::atomic<uint32_t> changes_{0};
    std::atomic<uint32_t> held_{0};  // the runner whose scheduling is being changed
    std::list<Runner> runners_;      // the threads not yet joined, oldest first
    uint32_t lastNumber_ = 0;
};
