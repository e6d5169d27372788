#pragma once

#include "FileDescriptor.h"

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <mutex>
#include <string>
#include <thread>

namespace platform {

// One thread of the process that brings finished files and their folders to
// disk while the caller goes on. It ends with the process (or the library
// that holds it), once everything handed to it is synced. What waits for it
// is bounded: past kMaxFiles files or kMaxBytes bytes not yet synced, the
// caller syncs its own file, so a slow disk slows a batch down to its pace
// instead of running it out of descriptors.
class BackgroundSync {
public:
    static constexpr std::size_t kMaxFiles = 32;
    static constexpr std::uint64_t kMaxBytes = 64 << 20;

    static BackgroundSync &instance();
    ~BackgroundSync();
    BackgroundSync(const BackgroundSync &) = delete;
    BackgroundSync &operator=(const BackgroundSync &) = delete;

    // Syncs `file` (when valid), then closes it, then syncs the folder of
    // `path`.
    void add(FileDescriptor file, std::string path);
    // The errno of the first sync that failed since the last call, once; 0
    // when none did.
    int takeFailure();

private:
    struct Job {
        FileDescriptor file;
        std::string path;
        std::uint64_t bytes = 0;
    };

    BackgroundSync();
    bool roomFor(const Job &job) const;
    void run();
    void runHere(Job job);
    // 0, or the first failure of the disk among the job's syncs.
    static int sync(Job job);
    // Under the lock.
    void keepFirstFailure(int error);
    // A forked child has none of its parent's threads: it starts afresh.
    void forgetAfterFork();

    std::mutex mutex_;
    std::condition_variable changed_;
    std::deque<Job> jobs_;
    // Handed over and not yet synced, the one in hand included.
    std::size_t unsyncedFiles_ = 0;
    std::uint64_t unsyncedBytes_ = 0;
    int failure_ = 0;
    bool stopping_ = false;
    std::thread thread_;
};

}  // namespace platform
