#include "ThreadRelay.h"

#include "ThreadScheduling.h"

#include <algorithm>
#include <future>
#include <system_error>

#include <pthread.h>
#include <unistd.h>

using namespace ThreadPriorities;

namespace {

constexpr uint64_t numberMask = 0x7FFFFFFF;
constexpr int designatedShift = 31;
constexpr uint64_t finishedBit = uint64_t(1) << 62;

}  // namespace

uint64_t ThreadRelay::Baton::packed() const
{
    return (holder & numberMask) | ((designated & numberMask) << designatedShift) | (finished ? finishedBit : 0);
}

ThreadRelay::Baton ThreadRelay::Baton::unpack(uint64_t word)
{
    return {uint32_t(word & numberMask), uint32_t((word >> designatedShift) & numberMask), (word & finishedBit) != 0};
}

ThreadRelay::Runner::Runner(uint32_t number, std::shared_ptr<std::atomic<bool>> chosen, std::function<void()> body)
    : number(number)
    , chosen(std::move(chosen))
    , thread(std::move(body))
{}

ThreadRelay::ThreadRelay(const char *name, Leg leg, std::function<void()> wake, TThreadPriority priority)
    : name_(name)
    , leg_(std::move(leg))
    , wake_(std::move(wake))
{
    Runner &first = spawn(priority);
    baton_.store(Baton{first.number, first.number, false}.packed());
    first.chosen->store(true);
    announceChange();
}

ThreadRelay::~ThreadRelay()
{
    // Joins every thread while the members they use still exist.
    runners_.clear();
}

template <class Change>
ThreadRelay::Baton ThreadRelay::update(Change change)
{
    uint64_t word = baton_.load();
    Baton next;
    do {
        next = Baton::unpack(word);
        change(next);
    } while (!baton_.compare_exchange_weak(word, next.packed()));
    announceChange();
    return next;
}

void ThreadRelay::announceChange()
{
    changes_.fetch_add(1);
    changes_.notify_all();
}

bool ThreadRelay::handOverDue() const
{
    const Baton baton = Baton::unpack(baton_.load());
    return !baton.finished && baton.designated != baton.holder;
}

void ThreadRelay::setPriority(TThreadPriority priority)
{
    reap();
    if (Baton::unpack(baton_.load()).finished)
        return;
    const ThreadScheduling reached = applyThreadPriority(holdDesignated().tid, priority);
    release();
    // A fresh thread starts where this one stands and can always go lower.
    const ThreadScheduling asked = schedulingFor(priority, processNice());
    const ThreadScheduling own = currentScheduling(gettid());
    if (!runsBelow(reached, runsBelow(asked, own) ? asked : own))
        return;
    Runner *fresh = nullptr;
    try {
        fresh = &spawn(priority);
    } catch (const std::system_error &) {
        // An encode never fails over its priority: the best reached stays.
        return;
    }
    // Superseded before its turn, a waiting thread ends; an idle leg looks up.
    update([number = fresh->number](Baton &baton) {
        if (!baton.finished)
            baton.designated = number;
    });
    fresh->chosen->store(true);
    announceChange();
    wake_();
}

void ThreadRelay::becomeIdle()
{
    update([](Baton &baton) { baton.designated = baton.holder; });
    // Once idle, this thread may wait long for the processor.
    applyThreadPriority(gettid(), tpIdle);
}

ThreadRelay::Runner &ThreadRelay::spawn(TThreadPriority priority)
{
    // Shared with the thread: it may still be inside set_value when get returns.
    auto started = std::make_shared<std::promise<pid_t>>();
    std::future<pid_t> tid = started->get_future();
    const uint32_t number = lastNumber_ + 1;
    auto chosen = std::make_shared<std::atomic<bool>>(false);
    Runner &runner = runners_.emplace_back(number, chosen, [this, number, started, chosen] {
        pthread_setname_np(pthread_self(), name_);
        started->set_value(gettid());
        if (waitForBaton(number, *chosen))
            passBaton(leg_());
        waitUntilReleased(number);
    });
    lastNumber_ = number;
    // It starts at this thread's scheduling, so this lowers it (or raises it
    // as far as allowed) before it can run a single frame.
    runner.tid = tid.get();
    applyThreadPriority(runner.tid, priority);
    return runner;
}

bool ThreadRelay::waitForBaton(uint32_t number, const std::atomic<bool> &chosen)
{
    // Designated only after it has started, a fresh thread waits for that
    // too. Chosen is set after the word that designates it: read first, it
    // tells that a word read after it no longer designating this thread
    // means superseded, not yet to come.
    for (;;) {
        const uint32_t seen = changes_.load();
        const bool designatedOnce = chosen.load();
        const Baton baton = Baton::unpack(baton_.load());
        if (baton.holder == number)
            return true;
        if (baton.finished || (baton.designated != number && designatedOnce))
            return false;
        changes_.wait(seen);
    }
}

void ThreadRelay::passBaton(LegEnd end)
{
    update([end](Baton &baton) {
        if (end == LegEnd::Finish)
            baton.finished = true;
        else
            baton.holder = baton.designated;
    });
}

void ThreadRelay::waitUntilReleased(uint32_t number)
{
    // Waits for the user-interface thread, never the other way round.
    for (uint32_t held = held_.load(); held == number; held = held_.load())
        held_.wait(held);
}

ThreadRelay::Runner &ThreadRelay::holdDesignated()
{
    // Every access is sequentially consistent: either the designated one
    // read again here is still designated, and a thread dropped after that
    // sees itself held before it ends, or it is read anew.
    for (uint32_t designated = Baton::unpack(baton_.load()).designated;;) {
        held_.store(designated);
        const uint32_t again = Baton::unpack(baton_.load()).designated;
        if (again == designated)
            return runner(designated);
        designated = again;
    }
}

void ThreadRelay::release()
{
    held_.store(0);
    held_.notify_all();
}

void ThreadRelay::reap()
{
    const Baton baton = Baton::unpack(baton_.load());
    // Joins without waiting: a thread that has not ended yet stays for later.
    runners_.remove_if([&baton](Runner &runner) {
        return runner.number != baton.holder && runner.number != baton.designated && runner.thread.tryJoin();
    });
}

ThreadRelay::Runner &ThreadRelay::runner(uint32_t number)
{
    // The holder and the designated one are never reaped.
    return *std::find_if(runners_.begin(), runners_.end(),
                         [number](const Runner &candidate) { return candidate.number == number; });
}
