#include "LibraryHold.h"

void LibraryHold::Acquire()
{
    const std::lock_guard lock(FLock);
    FHeld = true;
}

void LibraryHold::Release()
{
    {
        const std::lock_guard lock(FLock);
        FHeld = false;
    }
    FReleased.notify_all();
}

void LibraryHold::WaitUntilReleased()
{
    std::unique_lock lock(FLock);
    FReleased.wait(lock, [this] { return !FHeld; });
}
