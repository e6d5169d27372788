/*
 * Turns one walk over a file's RIFF chunks into a WavLayout. During the walk a callback notes the
 * places of chunks that may hold tags; afterwards the header gives the format and the sample
 * range, cut to the file's size. A RiffError from the walk leaves here as a GogoError.
 */
#include "WavReader.h"

#include "GogoError.h"
#include "RiffWalker.h"
#include "gogo.h"

#include <algorithm>
#include <cstring>

namespace gogo {
namespace {

void noteTagChunk(TagChunks &tags, const platform::RiffChunk &chunk)
{
    const ChunkPlace place{chunk.offset, chunk.size};
    if (std::memcmp(chunk.id, "LIST", 4) == 0)
        tags.lists.push_back(place);
    else if (std::memcmp(chunk.id, "bext", 4) == 0 && !tags.bext)
        tags.bext = place;
    else if ((std::memcmp(chunk.id, "id3 ", 4) == 0 || std::memcmp(chunk.id, "ID3 ", 4) == 0) && !tags.id3)
        tags.id3 = place;
}

}  // namespace

WavLayout readWavLayout(int fd)
{
    try {
        platform::FileByteStream stream(fd);
        TagChunks tags;
        const platform::WavHeader header =
            platform::readWavHeader(stream, [&tags](const platform::RiffChunk &chunk) { noteTagChunk(tags, chunk); });
        // What the file holds bounds a declared size (a truncated recording);
        // an unknown size (a streaming writer's) runs to the end, past 4 GiB too.
        const std::uint64_t present = stream.size() - std::min(header.dataOffset, stream.size());
        // With 600 bytes after dataOffset, a declared 1000 gives 600, a declared 400 stays 400 and
        // an unknown size gives 600. A dataOffset past the end gives 0.
        return {header.format, header.dataOffset, std::min(header.dataBytes.value_or(present), present), tags};
    } catch (const platform::RiffError &error) {
        throw GogoError(error.reason() == platform::RiffError::Reason::ReadFailed ? GOGO_ERR_READ
                                                                                  : GOGO_ERR_INPUT_FORMAT);
    }
}

}  // namespace gogo
