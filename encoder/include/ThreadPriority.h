#pragma once

// The framework's thread priorities and how they map onto Linux scheduling.
// tpIdle puts a thread under SCHED_IDLE; the others are nice values relative
// to the process's own, tpTimeCritical the highest. Raising needs privilege
// (CAP_SYS_NICE or RLIMIT_NICE), so a refused raise settles for the highest
// priority the kernel grants instead of failing.

#include <QObject>

#include <sys/types.h>

namespace ThreadPriorities {
Q_NAMESPACE

enum TThreadPriority : int { tpIdle, tpLowest, tpLower, tpNormal, tpHigher, tpHighest, tpTimeCritical };
Q_ENUM_NS(TThreadPriority)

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

}  // namespace ThreadPriorities

using ThreadPriorities::TThreadPriority;
