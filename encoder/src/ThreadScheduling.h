#pragma once

// How the thread priorities map onto Linux scheduling. tpIdle puts a thread
// under SCHED_IDLE; the others are nice values relative to the process's own,
// tpTimeCritical the highest. Raising needs privilege (CAP_SYS_NICE or
// RLIMIT_NICE), so a refused raise settles for the highest priority the kernel
// grants instead of failing; the worker then moves to a fresh thread.

#include "ThreadPriority.h"

#include <sys/types.h>

namespace ThreadPriorities {

// What a thread runs under: SCHED_IDLE, or SCHED_OTHER with a nice value.
struct ThreadScheduling {
    bool idle = false;
    int nice = 0;
    bool operator==(const ThreadScheduling &) const = default;
};

// The scheduling asked for `priority`, given the process's nice value.
ThreadScheduling schedulingFor(TThreadPriority priority, int processNice);

// Moves thread `tid` as close to `priority` as the kernel allows and returns
// where it ended up. Never throws: a refused change leaves the best reached.
ThreadScheduling applyThreadPriority(pid_t tid, TThreadPriority priority);

// Where thread `tid` stands now.
ThreadScheduling currentScheduling(pid_t tid);

// The process's nice value: that of its main thread.
int processNice();

// Whether a thread under `a` gets less of the processor than one under `b`:
// SCHED_IDLE is below every nice value, a higher nice value below a lower one.
bool runsBelow(const ThreadScheduling &a, const ThreadScheduling &b);

}  // namespace ThreadPriorities
