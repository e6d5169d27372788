/*
 * Finds out by trying: the unnamed file it opens is gone once closed.
 */
#include "UnnamedFiles.h"

#include <fcntl.h>
#include <unistd.h>

namespace gogotest {

bool unnamedFilesWork(const std::string &folder)
{
    const int fd = ::open(folder.c_str(), O_TMPFILE | O_RDWR | O_CLOEXEC, 0600);
    if (fd < 0)
        return false;
    ::close(fd);
    return true;
}

}  // namespace gogotest
