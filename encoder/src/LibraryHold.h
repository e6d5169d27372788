#pragma once

#include <condition_variable>
#include <mutex>

// Whether the worker holds the library: from the start message posted until
// the worker has closed the library again. Preparation waits for it.
class LibraryHold {
public:
    void acquire();
    void release();
    void waitUntilReleased();

private:
    std::mutex lock_;
    std::condition_variable released_;
    bool held_ = false;
};
