#pragma once

#include "FileDescriptor.h"

#include <condition_variable>
#include <deque>
#include <mutex>
#include <string>
#include <thread>

namespace platform {

// One thread of the process that brings finished files and their folders to
// disk while the caller goes on. It ends with the process (or the library
// that holds it), once everything handed to it is synced.
class BackgroundSync {
public:
    static BackgroundSync &instance();
    ~BackgroundSync();
    BackgroundSync(const BackgroundSync &) = delete;
    BackgroundSync &operator=(const BackgroundSync &) = delete;

    // Syncs `file` (when valid), then closes it, then syncs the folder of
    // `path`.
    void add(FileDescriptor file, std::string path);
    void waitUntilIdle();

private:
    struct Job {
        FileDescriptor file;
        std::string path;
    };

    BackgroundSync() = default;
    void run();
    static void sync(Job job);

    std::mutex mutex_;
    std::condition_variable changed_;
    std::deque<Job> jobs_;
    bool busy_ = false;
    bool stopping_ = false;
    std::thread thread_;
};

}  // namespace platform
