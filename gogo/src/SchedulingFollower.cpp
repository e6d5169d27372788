#include "SchedulingFollower.h"

#include <cerrno>
#include <sched.h>
#include <sys/resource.h>
#include <unistd.h>

namespace gogo {
namespace {

// On Linux the policy and the nice value belong to each thread.
std::optional<Scheduling> schedulingOf(pid_t tid)
{
    errno = 0;
    const int nice = getpriority(PRIO_PROCESS, static_cast<id_t>(tid));
    const int policy = sched_getscheduler(tid);
    if (errno != 0 || policy < 0)
        return std::nullopt;  // the thread has ended
    return Scheduling{policy, nice};
}

}  // namespace

void SchedulingFollower::lead()
{
    // gettid is a system call each time; a thread's id never changes.
    thread_local const pid_t self = gettid();
    leader_.store(self, std::memory_order_relaxed);
}

void SchedulingFollower::follow(Following &following) const
{
    const pid_t leader = leader_.load(std::memory_order_relaxed);
    if (leader == 0)
        return;
    const auto now = std::chrono::steady_clock::now();
    if (now < following.nextLook)
        return;
    following.nextLook = now + kLookInterval;
    const std::optional<Scheduling> wanted = schedulingOf(leader);
    std::optional<Scheduling> &applied = following.applied;
    if (!wanted || applied == wanted)
        return;
    const pid_t self = gettid();
    const std::optional<Scheduling> current = schedulingOf(self);
    if (current && current->policy != wanted->policy) {
        const sched_param parameters{};
        sched_setscheduler(self, wanted->policy, &parameters);
    }
    if (current && current->nice != wanted->nice)
        setpriority(PRIO_PROCESS, static_cast<id_t>(self), wanted->nice);
    applied = wanted;
}

}  // namespace gogo
