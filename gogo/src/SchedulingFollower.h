#pragma once

#include <atomic>
#include <chrono>
#include <optional>
#include <sys/types.h>

namespace gogo {

// What a thread runs under: its policy (SCHED_OTHER, SCHED_IDLE, ...) and nice value.
struct Scheduling {
    int policy = 0;
    int nice = 0;
    bool operator==(const Scheduling &) const = default;
};

// Lets the chunk threads of an encode run as the thread that drives it, and
// follow it when its priority changes during the encode. The driving thread
// names itself at each step (the caller may move the encode to another
// thread); each chunk thread looks at that thread between two frames, at
// most every kLookInterval: a look is two system calls, and once a frame
// they cost about 1 % of the encode on a virtual machine.
class SchedulingFollower {
public:
    static constexpr std::chrono::milliseconds kLookInterval{10};

    // What a chunk thread took over last, and when it looks again.
    struct Following {
        std::optional<Scheduling> applied;
        std::chrono::steady_clock::time_point nextLook{};
    };

    // The driving thread, at each step.
    void lead();
    // A chunk thread: takes over the driving thread's scheduling if it
    // changed since it last did. A raise the kernel refuses leaves the
    // thread where it is.
    void follow(Following &following) const;

private:
    std::atomic<pid_t> leader_{0};
};

}  // namespace gogo
