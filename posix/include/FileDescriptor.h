#pragma once

// Plain POSIX file handling shared by the encoder library and the programs;
// no Qt, so that libgogo.so can link it.

#include <cerrno>
#include <cstddef>
#include <cstdint>
#include <string>

namespace platform {

// Owns a file descriptor and closes it when dropped.
class FileDescriptor {
public:
    explicit FileDescriptor(int fd = -1) noexcept : fd_(fd) {}
    ~FileDescriptor();
    FileDescriptor(FileDescriptor &&other) noexcept;
    FileDescriptor &operator=(FileDescriptor &&other) noexcept;
    FileDescriptor(const FileDescriptor &) = delete;
    FileDescriptor &operator=(const FileDescriptor &) = delete;

    int get() const { return fd_; }
    bool valid() const { return fd_ >= 0; }
    // Closes now, so that a failing close can be reported: 0, or its errno.
    int close() noexcept;

private:
    int fd_;
};

// A regular file opened for reading, or why it could not be.
struct RegularFile {
    FileDescriptor fd;
    // The errno of a failed open or fstat; 0 when what opened is no regular
    // file (a folder, a FIFO, a device, a socket).
    int error = 0;
};

// Opens `path` read-only without blocking in open(), where a FIFO without a
// writer would hold the caller, and keeps it only when it is a regular file;
// the descriptor then blocks as usual.
RegularFile openRegularFile(const char *path);

// Repeats a system call while a signal interrupts it.
template <typename Call>
auto retryOnInterrupt(Call call)
{
    for (;;) {
        const auto result = call();
        if (result >= 0 || errno != EINTR)
            return result;
    }
}

// Reads up to `count` bytes at `offset`, going on after short reads until the
// end of the file: the bytes read, or -1 with errno set.
long long readFullyAt(int fd, void *buffer, std::size_t count, std::uint64_t offset);

// Writes all `count` bytes at `offset`: 0, or the errno of the failure.
int writeFullyAt(int fd, const void *buffer, std::size_t count, std::uint64_t offset);

// Writes all `count` bytes at the descriptor's own position (a pipe, a
// device): 0, or the errno of the failure.
int writeAll(int fd, const void *buffer, std::size_t count);

// The folder part of `path`: "." for a bare name, "/" for a name at the root.
std::string folderOf(const std::string &path);

// Makes a rename or link into the folder of `path` durable: 0, or the errno
// of the failure.
int syncFolderOf(const std::string &path);

}  // namespace platform
