#pragma once

#include <condition_variable>
#include <mutex>

// Whether the worker holds the library: from the start message posted until
// the worker has closed the library again. Preparation waits for it.
class LibraryHold {
public:
    void Acquire();
    void Release();
    void WaitUntilReleased();

private:
    std::mutex FLock;
    std::condition_variable FReleased;
    bool FHeld = false;
};
