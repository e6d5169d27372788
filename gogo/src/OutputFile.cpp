#include "OutputFile.h"

#include "AtomicFile.h"
#include "FileIo.h"
#include "GogoError.h"
#include "gogo.h"

#include <csignal>
#include <ctime>
#include <fcntl.h>
#include <pthread.h>
#include <sys/stat.h>
#include <unistd.h>

namespace gogo {
namespace {

constexpr std::size_t kBufferBytes = 64 * 1024;

// An existing file whose permission bits allow no writing is never
// replaced: renaming over it would ignore them, and root passes every access
// check, so the bits themselves decide.
void refuseWriteProtected(const std::string &destination)
{
    struct stat info {};
    if (::stat(destination.c_str(), &info) == 0 && S_ISREG(info.st_mode) && (info.st_mode & 0222) == 0)
        throw GogoError(GOGO_ERR_OUTPUT_CREATE, GOGO_CAUSE_WRITE_PROTECTED);
}

class ReplacingFile final : public OutputFile {
public:
    explicit ReplacingFile(const std::string &destination) : destination_(destination), file_(destination, 0666)
    {
        if (file_.openError() != 0)
            throw GogoError(GOGO_ERR_OUTPUT_CREATE, file_.openError());
    }

    bool canGoBack() const override { return true; }

private:
    void put(std::uint64_t offset, std::span<const unsigned char> bytes) override
    {
        writeAt(file_.fd(), bytes.data(), bytes.size(), offset);
    }

    void complete() override
    {
        // Looked at when the new file is complete, as the rename would: the
        // file fails like any other that cannot be put in place, and a batch
        // goes on with the next.
        refuseWriteProtected(destination_);
        if (const int error = file_.commit(); error != 0)
            throw GogoError(GOGO_ERR_WRITE, error);
    }

    std::string destination_;
    platform::AtomicFile file_;
};

// Writes to a pipe whose reader may be gone: that is EPIPE, not a SIGPIPE
// that ends the caller's process. Returns 0 or the errno.
int writeWithoutSigpipe(int fd, std::span<const unsigned char> bytes)
{
    sigset_t pipeSignal;
    sigemptyset(&pipeSignal);
    sigaddset(&pipeSignal, SIGPIPE);
    sigset_t previous;
    pthread_sigmask(SIG_BLOCK, &pipeSignal, &previous);
    sigset_t pending;
    sigpending(&pending);
    const bool pendingBefore = sigismember(&pending, SIGPIPE) == 1;
    const int error = platform::writeAll(fd, bytes.data(), bytes.size());
    if (error == EPIPE && !pendingBefore) {
        const timespec now{};
        (void)sigtimedwait(&pipeSignal, nullptr, &now);  // the signal our write raised
    }
    pthread_sigmask(SIG_SETMASK, &previous, nullptr);
    return error;
}

// A character device or a FIFO, written front to back as the bytes come.
class StreamOutput final : public OutputFile {
public:
    explicit StreamOutput(const std::string &destination)
        // Non-blocking, so that a FIFO nobody reads fails (ENXIO) instead of
        // holding the caller in open().
        : fd_(::open(destination.c_str(), O_WRONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC))
    {
        struct stat info {};
        if (!fd_.valid() || ::fstat(fd_.get(), &info) != 0 || !(S_ISCHR(info.st_mode) || S_ISFIFO(info.st_mode)))
            throw GogoError(GOGO_ERR_OUTPUT_CREATE, errno);
        // Writes then wait for a slow reader as usual.
        const int flags = ::fcntl(fd_.get(), F_GETFL);
        if (flags < 0 || ::fcntl(fd_.get(), F_SETFL, flags & ~O_NONBLOCK) != 0)
            throw GogoError(GOGO_ERR_OUTPUT_CREATE, errno);
    }

    bool canGoBack() const override { return false; }

private:
    void put(std::uint64_t, std::span<const unsigned char> bytes) override
    {
        if (const int error = writeWithoutSigpipe(fd_.get(), bytes); error != 0)
            throw GogoError(GOGO_ERR_WRITE, error);
    }

    void complete() override
    {
        if (fd_.close() != 0)
            throw GogoError(GOGO_ERR_WRITE, errno);
    }

    FileDescriptor fd_;
};

}  // namespace

OutputFile::OutputFile()
{
    buffer_.reserve(kBufferBytes);
}

void OutputFile::append(std::span<const unsigned char> bytes)
{
    if (buffer_.size() + bytes.size() > kBufferBytes)
        flushBuffer();
    buffer_.insert(buffer_.end(), bytes.begin(), bytes.end());
    size_ += bytes.size();
}

void OutputFile::overwrite(std::uint64_t offset, std::span<const unsigned char> bytes)
{
    if (offset + bytes.size() > size_)
        throw GogoError(GOGO_ERR_FAULT);
    if (!canGoBack())
        return;
    flushBuffer();
    put(offset, bytes);
}

void OutputFile::flushBuffer()
{
    put(flushed_, buffer_);
    flushed_ += buffer_.size();
    buffer_.clear();
}

void OutputFile::commit()
{
    flushBuffer();
    complete();
}

DestinationKind destinationKind(const std::string &destination)
{
    struct stat info {};
    // A name that does not exist (or cannot be looked at) is for the
    // temporary file to try.
    if (::stat(destination.c_str(), &info) != 0 || S_ISREG(info.st_mode))
        return DestinationKind::File;
    if (S_ISDIR(info.st_mode))
        throw GogoError(GOGO_ERR_OUTPUT_FOLDER);
    if (S_ISCHR(info.st_mode) || S_ISFIFO(info.st_mode))
        return DestinationKind::Stream;
    throw GogoError(GOGO_ERR_OUTPUT_CREATE);
}

std::unique_ptr<OutputFile> openOutput(const std::string &destination, DestinationKind kind)
{
    if (kind == DestinationKind::Stream)
        return std::make_unique<StreamOutput>(destination);
    return std::make_unique<ReplacingFile>(destination);
}

}  // namespace gogo
