#pragma once

#include "PcmFormat.h"

#include <cstdint>
#include <optional>
#include <vector>

namespace gogo {

// Where a chunk's body lies in the file.
struct ChunkPlace {
    std::uint64_t offset = 0;
    std::uint32_t size = 0;
};

// The chunks that may carry tags, first of each kind (every LIST: only
// their body tells an INFO list from others).
struct TagChunks {
    std::vector<ChunkPlace> lists;
    std::optional<ChunkPlace> bext;
    std::optional<ChunkPlace> id3;  // `id3 ` or `ID3 `
};

// Where the samples of a WAV file are and how they are coded.
struct WavLayout {
    PcmFormat format;
    std::uint64_t dataOffset = 0;
    std::uint64_t dataBytes = 0;  // capped by what the file really holds
    TagChunks tags;
};

// Walks the RIFF chunks of the open regular file `fd` (reading headers only)
// and returns its layout; throws GogoError(GOGO_ERR_INPUT_FORMAT) for anything
// this library cannot encode, GOGO_ERR_READ when the file cannot be read.
WavLayout readWavLayout(int fd);

}  // namespace gogo
