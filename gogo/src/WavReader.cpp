/*
 * Turns an open WAV file descriptor into a WavLayout. The RIFF walker parses the headers and hands
 * chunks to a callback, which notes where tag chunks lie without reading their bodies. Walker
 * failures arrive as RiffError and leave as GogoError, with a cause code when the format is at
 * fault.
 */
#include "WavReader.h"

#include "GogoError.h"
#include "RiffWalker.h"
#include "gogo.h"

#include <algorithm>
#include <cstring>

namespace gogo {
namespace {

// Both ID3 spellings share one slot, so an `ID3 ` chunk after an `id3 ` one is dropped.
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

int32_t causeOf(const platform::RiffError &error)
{
    using Reason = platform::RiffError::Reason;
    // Counts down from the base by the offending value, capped at 65535: detail 6 gives base - 6,
    // detail 70000 gives base - 65535.
    const auto numbered = [&](int32_t base) { return base - int32_t(std::min<uint32_t>(error.detail(), 0xFFFF)); };
    switch (error.reason()) {
    case Reason::Empty: return GOGO_CAUSE_EMPTY_SOURCE;
    case Reason::NotRiffWave: return GOGO_CAUSE_NOT_RIFF_WAVE;
    case Reason::Truncated: return GOGO_CAUSE_HEADER_CUT_SHORT;
    case Reason::NoFormat: return GOGO_CAUSE_NO_FORMAT;
    case Reason::NoData: return GOGO_CAUSE_NO_DATA;
    case Reason::FormatTooShort: return GOGO_CAUSE_FORMAT_TOO_SHORT;
    case Reason::InconsistentSizes: return GOGO_CAUSE_SIZES_MISMATCH;
    case Reason::TooManyChunks: return GOGO_CAUSE_TOO_MANY_CHUNKS;
    case Reason::UnknownSubFormat: return GOGO_CAUSE_UNKNOWN_SUBFORMAT;
    case Reason::ZeroRate: return GOGO_CAUSE_ZERO_RATE;
    case Reason::UnsupportedEncoding: return numbered(GOGO_CAUSE_FORMAT_TAG_BASE);
    case Reason::UnsupportedChannels: return numbered(GOGO_CAUSE_CHANNELS_BASE);
    case Reason::UnsupportedDepth: return numbered(GOGO_CAUSE_BIT_DEPTH_BASE);
    // A file can come back for a `data` before `fmt `; a failed read is no format fault.
    case Reason::DataBeforeFormat:
    case Reason::ReadFailed: break;
    }
    // Zero means no particular cause; DataBeforeFormat ends here.
    return 0;
}

}  // namespace

WavLayout readWavLayout(int fd)
{
    try {
        platform::FileByteStream stream(fd);
        TagChunks tags;
        const platform::WavHeader header =
            platform::readWavHeader(stream, [&tags](const platform::RiffChunk &chunk) { noteTagChunk(tags, chunk); });
        // An unknown size (a streaming writer's) runs to the end, past 4 GiB too.
        return {header.format, header.dataOffset, header.bytesIn(stream.size()), tags};
    } catch (const platform::RiffError &error) {
        // Tested before causeOf, which would give 0 and let a failed read pass for a format error.
        if (error.reason() == platform::RiffError::Reason::ReadFailed)
            throw GogoError(GOGO_ERR_READ);
        throw GogoError(GOGO_ERR_INPUT_FORMAT, causeOf(error));
    }
}

}  // namespace gogo
