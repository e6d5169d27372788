#pragma once

#include "ChannelMixer.h"
#include "PcmFormat.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

namespace gogo {

// The sample types LAME takes directly.
enum class LameSampleType { Int16, Int32, Float32, Float64 };

struct SampleBlock {
    LameSampleType type;
    const void *samples;  // interleaved
    std::size_t frames;
};

// The highest sample magnitude of the blocks given, full scale 1.
class PeakMeter {
public:
    void add(const SampleBlock &block, int channels);
    double peak() const { return peak_; }

private:
    double peak_ = 0;
};

// Holds the raw buffer a source reads into and turns its bytes into samples
// LAME takes. 16-bit and 32-bit data pass through untouched; 8-bit and
// 24-bit are widened; float samples are kept within full scale. A source of
// more than two channels becomes float stereo, mixed down.
class SampleDecoder {
public:
    SampleDecoder(const PcmFormat &format, std::size_t maxFrames);

    void *raw() { return raw_.data(); }
    SampleBlock decode(std::size_t frames);

private:
    SampleBlock mixDown(std::size_t frames);

    PcmFormat format_;
    LameSampleType type_;
    std::vector<std::byte> raw_;
    std::vector<int16_t> widened16_;
    std::vector<int32_t> widened32_;
    std::optional<ChannelMixer> mixer_;
    std::vector<float> unmixed_;
    std::vector<float> mixed_;
};

}  // namespace gogo
