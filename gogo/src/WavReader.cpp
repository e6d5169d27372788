#include "WavReader.h"

#include "GogoError.h"
#include "RiffWalker.h"
#include "gogo.h"

#include <algorithm>

namespace gogo {

WavLayout readWavLayout(int fd)
{
    try {
        platform::FileByteStream stream(fd);
        const platform::WavHeader header = platform::readWavHeader(stream);
        // What the file holds bounds a declared size (a truncated recording);
        // an unknown size (a streaming writer's) runs to the end, past 4 GiB too.
        const std::uint64_t present = stream.size() - std::min(header.dataOffset, stream.size());
        return {header.format, header.dataOffset, std::min(header.dataBytes.value_or(present), present)};
    } catch (const platform::RiffError &error) {
        throw GogoError(error.reason() == platform::RiffError::Reason::ReadFailed ? GOGO_ERR_READ
                                                                                  : GOGO_ERR_INPUT_FORMAT);
    }
}

}  // namespace gogo
