#pragma once

// How scheduling compares, for deciding when the worker must move to a fresh
// thread to reach the priority asked.

#include "ThreadPriority.h"

namespace ThreadPriorities {

// The process's nice value: that of its main thread.
int processNice();

// Whether a thread under `a` gets less of the processor than one under `b`:
// SCHED_IDLE is below every nice value, a higher nice value below a lower one.
bool runsBelow(const ThreadScheduling &a, const ThreadScheduling &b);

}  // namespace ThreadPriorities
