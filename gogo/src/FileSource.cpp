#include "FileSource.h"

#include "GogoError.h"
#include "gogo.h"

#include <algorithm>
#include <fcntl.h>
#include <utility>

namespace gogo {
namespace {

// Only a regular file has the positioned reads the reader needs.
FileDescriptor openForReading(const std::string &path)
{
    platform::RegularFile file = platform::openRegularFile(path.c_str());
    if (!file.fd.valid())
        throw GogoError(GOGO_ERR_INPUT_OPEN, errno);
    return std::move(file.fd);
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
    const std::size_t done = readAt(buffer, framesRead_, frames);
    framesRead_ += done;
    return done;
}

std::size_t FileSource::readAt(void *buffer, std::uint64_t first, std::size_t frames) const
{
    const std::size_t wanted =
        static_cast<std::size_t>(std::min<std::uint64_t>(frames, totalFrames_ - std::min(first, totalFrames_)));
    const std::size_t blockAlign = layout_.format.blockAlign();
    const std::uint64_t offset = layout_.dataOffset + first * blockAlign;
    // The frame total was promised from the file's size: a file that shrinks
    // under us is a read failure, not an early end.
    if (gogo::readAt(fd_.get(), buffer, wanted * blockAlign, offset) < wanted * blockAlign)
        throw GogoError(GOGO_ERR_READ, GOGO_CAUSE_SOURCE_CUT_SHORT);
    return wanted;
}

std::vector<unsigned char> FileSource::bytesAt(std::uint64_t offset, std::size_t count) const
{
    std::vector<unsigned char> bytes(count);
    bytes.resize(gogo::readAt(fd_.get(), bytes.data(), count, offset));
    return bytes;
}

}  // namespace gogo
