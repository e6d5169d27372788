/*
 * Keeps a POSIX descriptor closed exactly once and builds whole-buffer reads, writes and folder
 * syncs on raw descriptors. A negative value means nothing is held, and a move leaves its source
 * in that state. The transfer helpers loop until the count is met, since one system call may move
 * fewer bytes than asked. The write and sync helpers return 0 or an errno value, while the read
 * returns a byte count or -1.
 */
#include "FileDescriptor.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

namespace platform {

FileDescriptor::~FileDescriptor()
{
    (void)close();
}

FileDescriptor::FileDescriptor(FileDescriptor &&other) noexcept : fd_(std::exchange(other.fd_, -1))
{}

FileDescriptor &FileDescriptor::operator=(FileDescriptor &&other) noexcept
{
    // Without this test a self-move would close the descriptor and then keep nothing.
    if (this != &other) {
        (void)close();
        fd_ = std::exchange(other.fd_, -1);
    }
    return *this;
}

int FileDescriptor::close() noexcept
{
    if (fd_ < 0)
        return 0;
    // Linux releases the descriptor even when close fails: never retry it.
    const int result = ::close(std::exchange(fd_, -1));
    return result == 0 ? 0 : errno;
}

RegularFile openRegularFile(const char *path)
{
    // O_NONBLOCK keeps the open from hanging on a FIFO that has no writer; it is cleared again
    // below once the file proves regular.
    RegularFile file{FileDescriptor(::open(path, O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY))};
    struct stat info {};
    if (!file.fd.valid() || ::fstat(file.fd.get(), &info) != 0) {
        // The errno value is saved before the reset, because closing the descriptor may overwrite
        // it.
        file.error = errno;
        file.fd = FileDescriptor();
        return file;
    }
    const int flags = ::fcntl(file.fd.get(), F_GETFL);
    // Anything but a regular file comes back without a descriptor and without an error being set
    // here.
    if (!S_ISREG(info.st_mode))
        file.fd = FileDescriptor();
    else if (flags < 0 || ::fcntl(file.fd.get(), F_SETFL, flags & ~O_NONBLOCK) != 0) {
        file.error = errno;
        file.fd = FileDescriptor();
    }
    return file;
}

long long readFullyAt(int fd, void *buffer, std::size_t count, std::uint64_t offset)
{
    auto *bytes = static_cast<unsigned char *>(buffer);
    std::size_t done = 0;
    while (done < count) {
        const ssize_t n = retryOnInterrupt(
            [&] { return ::pread(fd, bytes + done, count - done, static_cast<off_t>(offset + done)); });
        if (n < 0)
            return -1;
        // End of file: the caller gets the shorter count, not an error.
        if (n == 0)
            break;
        done += static_cast<std::size_t>(n);
    }
    return static_cast<long long>(done);
}

int writeFullyAt(int fd, const void *buffer, std::size_t count, std::uint64_t offset)
{
    const auto *bytes = static_cast<const unsigned char *>(buffer);
    std::size_t done = 0;
    while (done < count) {
        const ssize_t n = retryOnInterrupt(
            [&] { return ::pwrite(fd, bytes + done, count - done, static_cast<off_t>(offset + done)); });
        if (n < 0)
            return errno;
        done += static_cast<std::size_t>(n);
    }
    return 0;
}

int writeAll(int fd, const void *buffer, std::size_t count)
{
    const auto *bytes = static_cast<const unsigned char *>(buffer);
    std::size_t done = 0;
    while (done < count) {
        const ssize_t n = retryOnInterrupt([&] { return ::write(fd, bytes + done, count - done); });
        if (n < 0)
            return errno;
        done += static_cast<std::size_t>(n);
    }
    return 0;
}

std::string folderOf(const std::string &path)
{
    const std::size_t slash = path.rfind('/');
    // "a.wav" gives ".", "/a.wav" gives "/" and "/m/a.wav" gives "/m".
    return slash == std::string::npos ? "." : slash == 0 ? "/" : path.substr(0, slash);
}

int syncFolderOf(const std::string &path)
{
    const FileDescriptor fd(::open(folderOf(path).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (!fd.valid() || ::fsync(fd.get()) != 0)
        return errno;
    return 0;
}

}  // namespace platform
