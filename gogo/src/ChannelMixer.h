#pragma once

#include "PcmFormat.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace gogo {

// Channels LAME is given: a source of 3 to 8 channels is mixed down to two.
int encodedChannels(const PcmFormat &format);

// The speaker positions of the source's channels, a WAVE_FORMAT_EXTENSIBLE
// bit each: the file's own mask, else the usual layout for the count (3:
// L R C; 4: L R BL BR; 5: L R C BL BR; 6 (5.1): L R C LFE BL BR; 7 (6.1):
// L R C LFE BC SL SR; 8 (7.1): L R C LFE BL BR SL SR).
std::uint32_t speakerMask(const PcmFormat &format);

// Mixes 3 to 8 channels down to stereo with the usual coefficients: front
// left and right as they are, centre and surround channels at -3 dB into
// their sides (a centre into both), the LFE channel left out, a channel
// without a position as a centre. The whole mix is scaled so that full
// scale on every channel cannot clip.
class ChannelMixer {
public:
    explicit ChannelMixer(const PcmFormat &format);

    // `in`: `frames` frames of the source's channels; `out`: interleaved stereo.
    void mix(const float *in, std::size_t frames, float *out) const;

private:
    std::vector<std::array<float, 2>> gains_;
};

}  // namespace gogo
