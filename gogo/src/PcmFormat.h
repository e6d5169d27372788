#pragma once

#include <cstddef>

namespace gogo {

// Linear PCM as it lies in the source: interleaved, little-endian.
struct PcmFormat {
    int channels = 0;
    int sampleRate = 0;
    int bitsPerSample = 0;
    bool isFloat = false;

    std::size_t bytesPerSample() const { return static_cast<std::size_t>(bitsPerSample) / 8; }
    std::size_t blockAlign() const { return bytesPerSample() * static_cast<std::size_t>(channels); }
};

}  // namespace gogo
