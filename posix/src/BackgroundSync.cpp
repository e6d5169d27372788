#include "BackgroundSync.h"

#include <system_error>
#include <unistd.h>

namespace platform {

BackgroundSync &BackgroundSync::instance()
{
    static BackgroundSync syncer;
    return syncer;
}

BackgroundSync::~BackgroundSync()
{
    {
        const std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    changed_.notify_all();
    if (thread_.joinable())
        thread_.join();
}

void BackgroundSync::add(FileDescriptor file, std::string path)
{
    std::unique_lock lock(mutex_);
    if (!thread_.joinable()) {
        try {
            thread_ = std::thread([this] { run(); });
        } catch (const std::system_error &) {
            // No thread to be had: the caller waits for the sync instead.
            lock.unlock();
            sync({std::move(file), std::move(path)});
            return;
        }
    }
    jobs_.push_back({std::move(file), std::move(path)});
    lock.unlock();
    changed_.notify_all();
}

void BackgroundSync::waitUntilIdle()
{
    std::unique_lock lock(mutex_);
    changed_.wait(lock, [this] { return jobs_.empty() && !busy_; });
}

void BackgroundSync::run()
{
    std::unique_lock lock(mutex_);
    for (;;) {
        changed_.wait(lock, [this] { return stopping_ || !jobs_.empty(); });
        if (jobs_.empty())
            return;
        Job job = std::move(jobs_.front());
        jobs_.pop_front();
        busy_ = true;
        lock.unlock();
        sync(std::move(job));
        lock.lock();
        busy_ = false;
        changed_.notify_all();
    }
}

// The file is in place already: a failed sync here has no one left to
// tell, and takes nothing back.
void BackgroundSync::sync(Job job)
{
    if (job.file.valid())
        (void)::fsync(job.file.get());
    (void)job.file.close();
    (void)syncFolderOf(job.path);
}

}  // namespace platform
