#include "BackgroundSync.h"

#include <cerrno>
#include <new>
#include <pthread.h>
#include <sys/stat.h>
#include <system_error>
#include <unistd.h>

namespace platform {
namespace {

// What a disk says when it lost data it was given; not a folder removed
// since (ENOENT), nor a file system that keeps nothing to sync (EINVAL).
bool diskFailure(int error)
{
    return error == EIO || error == ENOSPC || error == EDQUOT;
}

}  // namespace

BackgroundSync &BackgroundSync::instance()
{
    static BackgroundSync syncer;
    return syncer;
}

BackgroundSync::BackgroundSync()
{
    // The lock is held across fork(), so that the child finds the queue whole.
    // Registered by this library's copy, the handlers go when it is unloaded.
    (void)::pthread_atfork([] { instance().mutex_.lock(); }, [] { instance().mutex_.unlock(); },
                           [] { instance().forgetAfterFork(); });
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

void BackgroundSync::forgetAfterFork()
{
    // The parent's thread syncs the parent's files; the child's copies of
    // their descriptors just close. The old thread handle and the condition
    // it may have waited on name a thread this process does not have, so both
    // are left as they are, unused, instead of being joined or woken.
    jobs_.clear();
    unsyncedFiles_ = 0;
    unsyncedBytes_ = 0;
    new (&thread_) std::thread();
    new (&changed_) std::condition_variable();
    mutex_.unlock();
}

void BackgroundSync::add(FileDescriptor file, std::string path)
{
    Job job{std::move(file), std::move(path)};
    struct stat info {};
    if (job.file.valid() && ::fstat(job.file.get(), &info) == 0)
        job.bytes = static_cast<std::uint64_t>(info.st_size);
    std::unique_lock lock(mutex_);
    if (!roomFor(job)) {
        lock.unlock();
        runHere(std::move(job));
        return;
    }
    if (!thread_.joinable()) {
        try {
            thread_ = std::thread([this] { run(); });
        } catch (const std::system_error &) {
            // No thread to be had: the caller waits for the sync instead.
            lock.unlock();
            runHere(std::move(job));
            return;
        }
    }
    ++unsyncedFiles_;
    unsyncedBytes_ += job.bytes;
    jobs_.push_back(std::move(job));
    lock.unlock();
    changed_.notify_all();
}

bool BackgroundSync::roomFor(const Job &job) const
{
    // An empty backlog takes any one file, however big.
    return unsyncedFiles_ == 0 || (unsyncedFiles_ < kMaxFiles && unsyncedBytes_ + job.bytes <= kMaxBytes);
}

int BackgroundSync::takeFailure()
{
    const std::lock_guard lock(mutex_);
    const int error = failure_;
    failure_ = 0;
    return error;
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
        const std::uint64_t bytes = job.bytes;
        lock.unlock();
        const int error = sync(std::move(job));
        lock.lock();
        keepFirstFailure(error);
        --unsyncedFiles_;
        unsyncedBytes_ -= bytes;
    }
}

void BackgroundSync::runHere(Job job)
{
    const int error = sync(std::move(job));
    const std::lock_guard lock(mutex_);
    keepFirstFailure(error);
}

void BackgroundSync::keepFirstFailure(int error)
{
    if (failure_ == 0)
        failure_ = error;
}

// The file is in place already: a failed sync takes nothing back, and a
// failure of the disk is kept for the owner's next call to report.
int BackgroundSync::sync(Job job)
{
    int failure = 0;
    const auto keep = [&](int error) {
        if (failure == 0 && diskFailure(error))
            failure = error;
    };
    if (job.file.valid())
        keep(::fsync(job.file.get()) == 0 ? 0 : errno);
    keep(job.file.close());
    keep(syncFolderOf(job.path));
    return failure;
}

}  // namespace platform
