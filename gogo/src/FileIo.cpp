/*
 * Wraps positioned file reads and writes so that a failure surfaces as a GogoError carrying errno,
 * and tells whether two paths lead to one file.
 */
#include "FileIo.h"

#include "GogoError.h"
#include "gogo.h"

#include <cerrno>
#include <sys/stat.h>

namespace gogo {

std::size_t readAt(int fd, void *buffer, std::size_t count, std::uint64_t offset)
{
    const long long done = platform::readFullyAt(fd, buffer, count, offset);
    if (done < 0)
        throw GogoError(GOGO_ERR_READ, errno);
    return static_cast<std::size_t>(done);
}

void writeAt(int fd, const void *buffer, std::size_t count, std::uint64_t offset)
{
    if (platform::writeFullyAt(fd, buffer, count, offset) != 0)
        throw GogoError(GOGO_ERR_WRITE, errno);
}

bool sameExistingFile(const std::string &a, const std::string &b)
{
    struct stat sa {};
    struct stat sb {};
    // Device and inode together identify a file; a failed stat on either name gives false.
    return ::stat(a.c_str(), &sa) == 0 && ::stat(b.c_str(), &sb) == 0 && sa.st_dev == sb.st_dev
           && sa.st_ino == sb.st_ino;
}

}  // namespace gogo
