/*
 * Blocks waitUntilReleased while the hold is set; with nothing held, the wait returns at once.
 */
#include "LibraryHold.h"

void LibraryHold::acquire()
{
    const std::lock_guard lock(lock_);
    held_ = true;
}

void LibraryHold::release()
{
    {
        const std::lock_guard lock(lock_);
        held_ = false;
    }
    released_.notify_all();
}

void LibraryHold::waitUntilReleased()
{
    std::unique_lock lock(lock_);
    released_.wait(lock, [this] { return !held_; });
}
