/*
 * Defines rename and fsync with C linkage, so calls in the test binary reach these versions, which
 * pass on to the next definition found by dlsym. Successful renames and all fsync calls are
 * recorded in one list under a lock, which tests take and empty. Atomic switches, set from the
 * test's thread, make fsync slow or let it fail with EIO.
 */
#include "SyncStandIns.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <dlfcn.h>
#include <filesystem>
#include <mutex>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

namespace synctest {
namespace {

// Guards `events` alone; the switches below are atomics, so fsync can read them without this lock.
std::mutex eventLock;
std::condition_variable eventAdded;
std::vector<FileEvent> events;
std::atomic<bool> folderSyncsFail{false};
std::atomic<bool> fileSyncsFail{false};
std::atomic<std::chrono::milliseconds::rep> fileSyncDelay{0};
std::atomic<int> fileSyncsWaiting{0};

int failWithEio()
{
    errno = EIO;
    return -1;
}

void record(FileEvent event)
{
    {
        const std::lock_guard guard(eventLock);
        events.push_back(std::move(event));
    }
    // Notified after the lock is released, so the woken thread does not run straight into it.
    eventAdded.notify_all();
}

template <typename Function>
Function *next(const char *name)
{
    // RTLD_NEXT skips this binary's own definition, which would otherwise call itself without end.
    return reinterpret_cast<Function *>(::dlsym(RTLD_NEXT, name));
}

}  // namespace

std::vector<FileEvent> takeEvents()
{
    const std::lock_guard guard(eventLock);
    return std::exchange(events, {});
}

std::vector<FileEvent> takeEventsUntil(const std::function<bool(const FileEvent &)> &awaited)
{
    std::unique_lock guard(eventLock);
    // The predicate runs with `eventLock` held, so `awaited` must not call takeEvents. It looks at
    // events already in the list too, so one that came before the wait is not missed.
    eventAdded.wait_for(guard, std::chrono::minutes(1),
                        [&] { return std::any_of(events.begin(), events.end(), awaited); });
    return std::exchange(events, {});
}

void failFolderSyncs(bool fail)
{
    folderSyncsFail = fail;
}

void failFileSyncs(bool fail)
{
    fileSyncsFail = fail;
}

void slowFileSyncs(std::chrono::milliseconds delay)
{
    fileSyncDelay = delay.count();
}

void waitForSlowFileSync()
{
    const auto giveUp = std::chrono::steady_clock::now() + std::chrono::minutes(1);
    while (fileSyncsWaiting.load() == 0 && std::chrono::steady_clock::now() < giveUp)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
}

}  // namespace synctest

using synctest::FileEvent;

extern "C" int rename(const char *from, const char *to)
{
    static auto *const real = synctest::next<int(const char *, const char *)>("rename");
    const int result = real(from, to);
    // Resolved after the move, when the new name exists. A failed rename leaves no event.
    if (result == 0)
        synctest::record({FileEvent::Rename, std::filesystem::weakly_canonical(to).string()});
    return result;
}

extern "C" int fsync(int fd)
{
    static auto *const real = synctest::next<int(int)>("fsync");
    struct stat info {};
    // A descriptor that fstat rejects is treated as a file, and the real fsync then reports the
    // error.
    if (::fstat(fd, &info) != 0 || !S_ISDIR(info.st_mode)) {
        // Taken before the call is recorded, which a test may be waiting for.
        const bool fail = synctest::fileSyncsFail;
        const auto delay = std::chrono::milliseconds(synctest::fileSyncDelay.load());
        // The counter covers the sleep alone, before `eventLock` is taken; waitForSlowFileSync
        // watches it.
        ++synctest::fileSyncsWaiting;
        std::this_thread::sleep_for(delay);
        --synctest::fileSyncsWaiting;
        synctest::record({FileEvent::SyncFile, {}});
        return fail ? synctest::failWithEio() : real(fd);
    }
    // Read before recording, for the same reason as with files.
    const bool fail = synctest::folderSyncsFail;
    synctest::record(
        {FileEvent::SyncFolder, std::filesystem::read_symlink("/proc/self/fd/" + std::to_string(fd)).string()});
    return fail ? synctest::failWithEio() : real(fd);
}
