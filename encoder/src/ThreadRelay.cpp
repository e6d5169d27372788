#include "ThreadRelay.h"

#include "ThreadScheduling.h"

#include <algorithm>
#include <future>
#include <memory>
#include <system_error>

#include <pthread.h>
#include <unistd.h>

using namespace ThreadPriorities;

ThreadRelay::Runner::Runner(uint64_t number, std::function<void()> body) : number(number), thread(std::move(body))
{}

ThreadRelay::ThreadRelay(const char *name, Leg leg, std::function<void()> wake, TThreadPriority priority)
    : name_(name)
    , leg_(std::move(leg))
    , wake_(std::move(wake))
{
    const std::lock_guard lock(lock_);
    holder_ = designated_ = spawn(priority).number;
}

ThreadRelay::~ThreadRelay()
{
    // Joins every thread while the members they use still exist.
    runners_.clear();
}

void ThreadRelay::setPriority(TThreadPriority priority)
{
    {
        const std::lock_guard lock(lock_);
        reap();
        if (finished_)
            return;
        // Under the lock the designated thread cannot end meanwhile.
        const ThreadScheduling reached = applyThreadPriority(designated().tid, priority);
        // A fresh thread starts where this one stands and can always go lower.
        const ThreadScheduling asked = schedulingFor(priority, processNice());
        const ThreadScheduling own = currentScheduling(gettid());
        if (!runsBelow(reached, runsBelow(asked, own) ? asked : own))
            return;
        try {
            designated_ = spawn(priority).number;
        } catch (const std::system_error &) {
            // An encode never fails over its priority: the best reached stays.
            return;
        }
        handOverDue_.store(true, std::memory_order_release);
    }
    // A thread superseded before its turn ends; an idle leg looks up.
    changed_.notify_all();
    wake_();
}

void ThreadRelay::becomeIdle()
{
    {
        const std::lock_guard lock(lock_);
        designated_ = holder_;
        handOverDue_.store(false, std::memory_order_release);
    }
    changed_.notify_all();
    // Outside the lock: once idle, this thread may wait long for the processor.
    applyThreadPriority(gettid(), tpIdle);
}

ThreadRelay::Runner &ThreadRelay::spawn(TThreadPriority priority)
{
    // Shared with the thread: it may still be inside set_value when get returns.
    auto started = std::make_shared<std::promise<pid_t>>();
    std::future<pid_t> tid = started->get_future();
    const uint64_t number = lastNumber_ + 1;
    Runner &runner = runners_.emplace_back(number, [this, number, started] {
        pthread_setname_np(pthread_self(), name_);
        started->set_value(gettid());
        if (waitForBaton(number))
            passBaton(leg_());
    });
    lastNumber_ = number;
    // It starts at this thread's scheduling, so this lowers it (or raises it
    // as far as allowed) before it can run a single frame.
    runner.tid = tid.get();
    applyThreadPriority(runner.tid, priority);
    return runner;
}

bool ThreadRelay::waitForBaton(uint64_t number)
{
    std::unique_lock lock(lock_);
    changed_.wait(lock, [&] { return holder_ == number || designated_ != number || finished_; });
    return holder_ == number;
}

void ThreadRelay::passBaton(LegEnd end)
{
    {
        const std::lock_guard lock(lock_);
        if (end == LegEnd::Finish)
            finished_ = true;
        else
            holder_ = designated_;
        handOverDue_.store(false, std::memory_order_release);
    }
    changed_.notify_all();
}

void ThreadRelay::reap()
{
    runners_.remove_if([this](Runner &runner) {
        return runner.number != holder_ && runner.number != designated_ && runner.thread.tryJoin();
    });
}

ThreadRelay::Runner &ThreadRelay::designated()
{
    // Never reaped: it is there until the relay goes.
    return *std::find_if(runners_.begin(), runners_.end(),
                         [this](const Runner &runner) { return runner.number == designated_; });
}
