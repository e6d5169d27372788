#pragma once

#include "PcmFormat.h"

#include <cstdint>

namespace gogo {

// Where the samples of a WAV file are and how they are coded.
struct WavLayout {
    PcmFormat format;
    std::uint64_t dataOffset = 0;
    std::uint64_t dataBytes = 0;  // capped by what the file really holds
};

// Walks the RIFF chunks of the open regular file `fd` (reading headers only)
// and returns its layout; throws GogoError(GOGO_ERR_INPUT_FORMAT) for anything
// this library cannot encode, GOGO_ERR_READ when the file cannot be read.
WavLayout readWavLayout(int fd);

}  // namespace gogo
