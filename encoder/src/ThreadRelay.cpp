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
    : FName(name)
    , FLeg(std::move(leg))
    , FWake(std::move(wake))
{
    const std::lock_guard lock(FLock);
    FHolder = FDesignated = Spawn(priority).number;
}

ThreadRelay::~ThreadRelay()
{
    // Joins every thread while the members they use still exist.
    FRunners.clear();
}

void ThreadRelay::SetPriority(TThreadPriority priority)
{
    {
        const std::lock_guard lock(FLock);
        Reap();
        if (FFinished)
            return;
        // Under the lock the designated thread cannot end meanwhile.
        const ThreadScheduling reached = applyThreadPriority(Designated().tid, priority);
        // A fresh thread starts where this one stands and can always go lower.
        const ThreadScheduling asked = schedulingFor(priority, processNice());
        const ThreadScheduling own = currentScheduling(gettid());
        if (!runsBelow(reached, runsBelow(asked, own) ? asked : own))
            return;
        try {
            FDesignated = Spawn(priority).number;
        } catch (const std::system_error &) {
            // An encode never fails over its priority: the best reached stays.
            return;
        }
        FHandOverDue.store(true, std::memory_order_release);
    }
    // A thread superseded before its turn ends; an idle leg looks up.
    FChanged.notify_all();
    FWake();
}

void ThreadRelay::BecomeIdle()
{
    {
        const std::lock_guard lock(FLock);
        FDesignated = FHolder;
        FHandOverDue.store(false, std::memory_order_release);
    }
    FChanged.notify_all();
    // Outside the lock: once idle, this thread may wait long for the processor.
    applyThreadPriority(gettid(), tpIdle);
}

ThreadRelay::Runner &ThreadRelay::Spawn(TThreadPriority priority)
{
    // Shared with the thread: it may still be inside set_value when get returns.
    auto started = std::make_shared<std::promise<pid_t>>();
    std::future<pid_t> tid = started->get_future();
    const uint64_t number = FLastNumber + 1;
    Runner &runner = FRunners.emplace_back(number, [this, number, started] {
        pthread_setname_np(pthread_self(), FName);
        started->set_value(gettid());
        if (WaitForBaton(number))
            PassBaton(FLeg());
    });
    FLastNumber = number;
    // It starts at this thread's scheduling, so this lowers it (or raises it
    // as far as allowed) before it can run a single frame.
    runner.tid = tid.get();
    applyThreadPriority(runner.tid, priority);
    return runner;
}

bool ThreadRelay::WaitForBaton(uint64_t number)
{
    std::unique_lock lock(FLock);
    FChanged.wait(lock, [&] { return FHolder == number || FDesignated != number || FFinished; });
    return FHolder == number;
}

void ThreadRelay::PassBaton(LegEnd end)
{
    {
        const std::lock_guard lock(FLock);
        if (end == LegEnd::Finish)
            FFinished = true;
        else
            FHolder = FDesignated;
        FHandOverDue.store(false, std::memory_order_release);
    }
    FChanged.notify_all();
}

void ThreadRelay::Reap()
{
    FRunners.remove_if([this](Runner &runner) {
        return runner.number != FHolder && runner.number != FDesignated && runner.thread.TryJoin();
    });
}

ThreadRelay::Runner &ThreadRelay::Designated()
{
    // Never reaped: it is there until the relay goes.
    return *std::find_if(FRunners.begin(), FRunners.end(),
                         [this](const Runner &runner) { return runner.number == FDesignated; });
}
