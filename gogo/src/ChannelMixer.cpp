#include "ChannelMixer.h"

#include <algorithm>
#include <iterator>

namespace gogo {
namespace {

constexpr float kHalfPower = 0.70710678f;  // -3 dB

struct Speaker {
    std::uint32_t bit;
    float left;
    float right;
};

// WAVE_FORMAT_EXTENSIBLE's positions in bit order.
constexpr Speaker kSpeakers[] = {
    {0x1, 1, 0},                        // front left
    {0x2, 0, 1},                        // front right
    {0x4, kHalfPower, kHalfPower},      // front centre
    {0x8, 0, 0},                        // low frequency
    {0x10, kHalfPower, 0},              // back left
    {0x20, 0, kHalfPower},              // back right
    {0x40, 1, 0},                       // front left of centre
    {0x80, 0, 1},                       // front right of centre
    {0x100, kHalfPower, kHalfPower},    // back centre
    {0x200, kHalfPower, 0},             // side left
    {0x400, 0, kHalfPower},             // side right
    {0x800, kHalfPower, kHalfPower},    // top centre
    {0x1000, kHalfPower, 0},            // top front left
    {0x2000, kHalfPower, kHalfPower},   // top front centre
    {0x4000, 0, kHalfPower},            // top front right
    {0x8000, kHalfPower, 0},            // top back left
    {0x10000, kHalfPower, kHalfPower},  // top back centre
    {0x20000, 0, kHalfPower},           // top back right
};

constexpr std::uint32_t kDefaultMasks[] = {0x7, 0x33, 0x37, 0x3F, 0x70F, 0x63F};  // 3 to 8 channels

std::array<float, 2> gainsOf(std::uint32_t bit)
{
    for (const Speaker &speaker : kSpeakers) {
        if (speaker.bit == bit)
            return {speaker.left, speaker.right};
    }
    return {kHalfPower, kHalfPower};
}

}  // namespace

int encodedChannels(const PcmFormat &format)
{
    return std::min(format.channels, 2);
}

std::uint32_t speakerMask(const PcmFormat &format)
{
    if (format.channelMask != 0 || format.channels < 3)
        return format.channelMask;
    return kDefaultMasks[std::min<std::size_t>(static_cast<std::size_t>(format.channels) - 3,
                                               std::size(kDefaultMasks) - 1)];
}

ChannelMixer::ChannelMixer(const PcmFormat &format) : gains_(static_cast<std::size_t>(format.channels))
{
    // Channel n takes the n-th lowest bit of the mask; channels past its bits have none.
    std::uint32_t mask = speakerMask(format);
    for (auto &gains : gains_) {
        const std::uint32_t bit = mask & (~mask + 1);
        mask &= ~bit;
        gains = gainsOf(bit);
    }
    float left = 0;
    float right = 0;
    for (const auto &gains : gains_) {
        left += gains[0];
        right += gains[1];
    }
    const float scale = 1.0f / std::max({1.0f, left, right});
    for (auto &gains : gains_) {
        gains[0] *= scale;
        gains[1] *= scale;
    }
}

void ChannelMixer::mix(const float *in, std::size_t frames, float *out) const
{
    const std::size_t channels = gains_.size();
    for (std::size_t f = 0; f < frames; ++f, in += channels, out += 2) {
        float left = 0;
        float right = 0;
        for (std::size_t c = 0; c < channels; ++c) {
            left += gains_[c][0] * in[c];
            right += gains_[c][1] * in[c];
        }
        out[0] = left;
        out[1] = right;
    }
}

}  // namespace gogo
