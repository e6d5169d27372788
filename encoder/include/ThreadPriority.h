#pragma once

// The framework's thread priorities, as the encoder component's Priority
// takes them. How they map onto Linux scheduling is the component's own.

#include <QObject>

namespace ThreadPriorities {
Q_NAMESPACE

enum TThreadPriority : int { tpIdle, tpLowest, tpLower, tpNormal, tpHigher, tpHighest, tpTimeCritical };
Q_ENUM_NS(TThreadPriority)

}  // namespace ThreadPriorities

using ThreadPriorities::TThreadPriority;
