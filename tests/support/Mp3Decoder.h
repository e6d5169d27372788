#pragma once

#include "WavBuilder.h"

#include <vector>

namespace gogotest {

struct DecodedAudio {
    long rate = 0;
    int channels = 0;
    std::vector<float> samples;  // interleaved

    std::size_t frames() const { return channels ? samples.size() / static_cast<std::size_t>(channels) : 0; }
    std::vector<float> channel(int c) const;
};

// Decodes an MP3 stream with libmpg123 (gapless, so the encoder delay and
// padding recorded in the info tag are removed). Throws on a decoder error.
DecodedAudio decodeMp3(const Bytes &mp3);

// Share of the signal's power at `frequency` (Goertzel), 0 to 1.
double toneShare(const std::vector<float> &samples, long rate, double frequency);
// Amplitude of the sine at `frequency` (Goertzel; exact for whole cycles).
double toneAmplitude(const std::vector<float> &samples, long rate, double frequency);

}  // namespace gogotest
