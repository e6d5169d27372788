/*
 * Checks how thread priorities become Linux scheduling, a pair of an idle flag and a nice value.
 * The first suites cover the pure calculations, the mapping from priority to pair and the ordering
 * of two pairs. The later tests change real threads: one in child processes that have given up
 * root, to see where a refused raise ends, and one in a thread of a privileged process. Both are
 * skipped unless run as root.
 */
#include "ThreadScheduling.h"

#include <gtest/gtest.h>

#include <sys/resource.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <thread>

namespace {

using namespace ThreadPriorities;

struct MappingCase {
    TThreadPriority priority;
    int processNice;
    ThreadScheduling expected;
};

class PriorityMapping : public ::testing::TestWithParam<MappingCase> {};

TEST_P(PriorityMapping, LowToHighAroundTheProcessNice)
{
    EXPECT_EQ(schedulingFor(GetParam().priority, GetParam().processNice), GetParam().expected);
}

// The priority shifts the process's nice value: tpLowest adds 10 and tpTimeCritical subtracts 20.
// Results are capped at 19, so 15 + 10 = 25 becomes 19, while 5 - 20 = -15 stands.
INSTANTIATE_TEST_SUITE_P(ThreadPriority, PriorityMapping,
                         ::testing::Values(MappingCase{tpIdle, 0, {true, 0}}, MappingCase{tpLowest, 0, {false, 10}},
                                           MappingCase{tpLower, 0, {false, 5}}, MappingCase{tpNormal, 0, {false, 0}},
                                           MappingCase{tpHigher, 0, {false, -5}},
                                           MappingCase{tpHighest, 0, {false, -10}},
                                           MappingCase{tpTimeCritical, 0, {false, -20}},
                                           MappingCase{tpLowest, 15, {false, 19}},
                                           MappingCase{tpTimeCritical, 5, {false, -15}}));

struct OrderCase {
    ThreadScheduling lower;
    ThreadScheduling higher;
};

class SchedulingOrder : public ::testing::TestWithParam<OrderCase> {};

// The last check keeps the order strict: a pair does not run below itself.
TEST_P(SchedulingOrder, IdleBelowEveryNiceValueHigherNiceBelowLower)
{
    EXPECT_TRUE(runsBelow(GetParam().lower, GetParam().higher));
    EXPECT_FALSE(runsBelow(GetParam().higher, GetParam().lower));
    EXPECT_FALSE(runsBelow(GetParam().lower, GetParam().lower));
}

INSTANTIATE_TEST_SUITE_P(ThreadPriority, SchedulingOrder,
                         ::testing::Values(OrderCase{{true, 0}, {false, 19}}, OrderCase{{true, -20}, {false, 19}},
                                           OrderCase{{false, 5}, {false, 0}}, OrderCase{{false, 0}, {false, -5}}));

TEST(ThreadPriority, IdleIsIdleWhateverTheNice)
{
    EXPECT_FALSE(runsBelow({true, 10}, {true, 0}));
    EXPECT_FALSE(runsBelow({true, 0}, {true, 10}));
}

// Runs `body` in a child process that has given up root, with RLIMIT_NICE
// raised to 25 where this machine allows it; the child's exit status is the
// result.
int unprivileged(int (*body)())
{
    const pid_t child = fork();
    if (child == 0) {
        // A limit of 25 allows nice values down to 20 - 25 = -5. It must be set before setuid,
        // because an unprivileged process cannot raise its hard limit.
        const rlimit wider{25, 25};
        setrlimit(RLIMIT_NICE, &wider);  // refused without CAP_SYS_RESOURCE
        // The raw exit skips the sanitizers' reports inherited from the parent.
        if (setuid(65534) != 0)
            syscall(SYS_exit_group, 100);
        // Test assertions in the child would not reach the parent's results, so the body reports
        // by number: 0 for success, 1 for failure. 100 and 101 mark a failed setuid and a child
        // that did not exit normally.
        syscall(SYS_exit_group, body());
    }
    int status = 0;
    waitpid(child, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : 101;
}

// The lowest nice value RLIMIT_NICE lets an unprivileged thread reach.
int niceFloor()
{
    rlimit limit{};
    getrlimit(RLIMIT_NICE, &limit);
    // A limit of 0 gives 20, which is above the highest nice value of 19, so no raise is possible
    // at all.
    return 20 - static_cast<int>(limit.rlim_cur);
}

TEST(ThreadPriority, RefusedRaiseStopsAtTheHighestAllowed)
{
    if (geteuid() != 0)
        GTEST_SKIP() << "needs root to give up privilege in a child";
    EXPECT_EQ(unprivileged([] {
                  const int lowered = applyThreadPriority(gettid(), tpLowest).nice;
                  const ThreadScheduling reached = applyThreadPriority(gettid(), tpTimeCritical);
                  // With a process nice of 0 and a limit of 25, the thread goes to 10 and then up
                  // to -5. With a limit of 0 it stays at 10, which is why the smaller of the two
                  // counts.
                  const int expected = std::min(lowered, std::max(niceFloor(), -20));
                  return reached == ThreadScheduling{false, expected} ? 0 : 1;
              }),
              0);
    // Leaving SCHED_IDLE counts as a raise to the current nice value.
    EXPECT_EQ(unprivileged([] {
                  const int nice = applyThreadPriority(gettid(), tpIdle).nice;
                  const ThreadScheduling reached = applyThreadPriority(gettid(), tpNormal);
                  // The thread must remain idle exactly when its nice value lies below the floor:
                  // 0 with a floor of 20 stays idle, 0 with a floor of -5 leaves it.
                  return reached.idle == (nice < niceFloor()) ? 0 : 1;
              }),
              0);
}

TEST(ThreadPriority, PrivilegedThreadGoesWhereAsked)
{
    if (geteuid() != 0)
        GTEST_SKIP() << "raising needs privilege";
    // Linux keeps scheduling per thread, so a thread of its own leaves the test runner's priority
    // alone. It also keeps the process nice read below, which is the main thread's, a fixed base
    // for the loop.
    std::thread([] {
        const int processNice = getpriority(PRIO_PROCESS, static_cast<id_t>(getpid()));
        // The sequence goes up as well as down, and enters and leaves idle, so each step starts
        // from a different state.
        for (TThreadPriority priority : {tpIdle, tpLowest, tpTimeCritical, tpNormal, tpIdle, tpHigher}) {
            EXPECT_EQ(applyThreadPriority(gettid(), priority), schedulingFor(priority, processNice));
            EXPECT_EQ(currentScheduling(gettid()), schedulingFor(priority, processNice));
        }
    }).join();
}

}  // namespace
