#include "ThreadScheduling.h"

#include <algorithm>
#include <cerrno>
#include <iterator>

#include <sched.h>
#include <sys/resource.h>
#include <unistd.h>

namespace ThreadPriorities {

namespace {

constexpr int HighestNice = -20;
constexpr int LowestNice = 19;

// Nice offsets from the process's value, tpLowest to tpTimeCritical; tpIdle
// runs under SCHED_IDLE instead.
constexpr int NiceOffsets[] = {0, 10, 5, 0, -5, -10, -20};
static_assert(std::size(NiceOffsets) == tpTimeCritical + 1);

int niceOf(pid_t id)
{
    errno = 0;
    const int nice = getpriority(PRIO_PROCESS, static_cast<id_t>(id));
    return errno == 0 ? nice : 0;
}

bool setNice(pid_t tid, int nice)
{
    return setpriority(PRIO_PROCESS, static_cast<id_t>(tid), nice) == 0;
}

bool setPolicy(pid_t tid, int policy)
{
    const sched_param parameters{};
    return sched_setscheduler(tid, policy, &parameters) == 0;
}

// Lowering is always allowed. A raise the kernel refuses is retried one step
// lower each time, so the thread ends at the highest priority it may have.
void moveNiceTowards(pid_t tid, int target)
{
    const int current = niceOf(tid);
    if (target >= current) {
        setNice(tid, target);
        return;
    }
    for (int nice = target; nice < current; ++nice) {
        if (setNice(tid, nice))
            return;
    }
}

}  // namespace

ThreadScheduling schedulingFor(TThreadPriority priority, int processNice)
{
    if (priority == tpIdle)
        return {true, processNice};
    return {false, std::clamp(processNice + NiceOffsets[priority], HighestNice, LowestNice)};
}

int processNice()
{
    return niceOf(getpid());
}

bool runsBelow(const ThreadScheduling &a, const ThreadScheduling &b)
{
    if (a.idle || b.idle)
        return a.idle && !b.idle;
    return a.nice > b.nice;
}

ThreadScheduling applyThreadPriority(pid_t tid, TThreadPriority priority)
{
    const ThreadScheduling target = schedulingFor(priority, processNice());
    if (target.idle) {
        setPolicy(tid, SCHED_IDLE);
    } else {
        moveNiceTowards(tid, target.nice);
        // Leaving SCHED_IDLE counts as a raise: refused without privilege.
        if (sched_getscheduler(tid) == SCHED_IDLE)
            setPolicy(tid, SCHED_OTHER);
    }
    return currentScheduling(tid);
}

ThreadScheduling currentScheduling(pid_t tid)
{
    return {sched_getscheduler(tid) == SCHED_IDLE, niceOf(tid)};
}

}  // namespace ThreadPriorities
