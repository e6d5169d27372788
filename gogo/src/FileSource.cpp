#include "FileSource.h"

#include "GogoError.h"
#include "gogo.h"

#include <algorithm>
#include <fcntl.h>

namespace gogo {
namespace {

int openForReading(const std::string &path)
{
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        throw GogoError(GOGO_ERR_INPUT_OPEN);
    return fd;
}

}  // namespace

FileSource::FileSource(const std::string &path)
    : fd_(openForReading(path))
    , layout_(readWavLayout(fd_.get()))
    , totalFrames_(layout_.dataBytes / layout_.format.blockAlign())
{
    // Advisory only: a refusal changes nothing but read-ahead.
    (void)::posix_fadvise(fd_.get(), 0, 0, POSIX_FADV_SEQUENTIAL);
}

std::size_t FileSource::read(void *buffer, std::size_t frames)
{
    const std::size_t wanted = static_cast<std::size_t>(std::min<std::uint64_t>(frames, totalFrames_ - framesRead_));
    const std::size_t blockAlign = layout_.format.blockAlign();
    const std::uint64_t offset = layout_.dataOffset + framesRead_ * blockAlign;
    // The frame total was promised from the file's size: a file that shrinks
    // under us is a read failure, not an early end.
    if (readAt(fd_.get(), buffer, wanted * blockAlign, offset) < wanted * blockAlign)
        throw GogoError(GOGO_ERR_READ);
    framesRead_ += wanted;
    return wanted;
}

}  // namespace gogo
