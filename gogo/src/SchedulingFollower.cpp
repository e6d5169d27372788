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
    leader_.store(gettid(), std::memory_order_relaxed);
}

void SchedulingFollower::follow(std::optional<Scheduling> &applied) const
{
    const pid_t leader = leader_.load(std::memory_order_relaxed);
    if (leader == 0)
        return;
    const std::optional<Scheduling> wanted = schedulingOf(leader);
    if (!wanted || applied == wanted)
        return;
    const pid_t self = gettid();
    const std::optional<Scheduling> now = schedulingOf(self);
    if (now && now->policy != wanted->policy) {
        const sched_param parameters{};
        sched_setscheduler(self, wanted->policy, &parameters);
    }
    if (now && now->nice != wanted->nice)
        setpriority(PRIO_PROCESS, static_cast<id_t>(self), wanted->nice);
    applied = wanted;
}

}  // namespace gogo
