/*
 * Turns an MP3 held in memory into interleaved float samples and measures how much of a given tone
 * they contain. decodeMp3 feeds the whole stream to libmpg123 at once and drains it; channel then
 * picks out one channel for toneShare or toneAmplitude, which both rest on one Goertzel pass.
 */
#include "Mp3Decoder.h"

#include <cmath>
#include <memory>
#include <mpg123.h>
#include <numbers>
#include <stdexcept>

namespace gogotest {

// Steps through the interleaved samples: channel 1 of 2 takes indices 1, 3, 5. `c` must lie in 0
// to channels - 1.
std::vector<float> DecodedAudio::channel(int c) const
{
    std::vector<float> out;
    for (std::size_t i = static_cast<std::size_t>(c); i < samples.size(); i += static_cast<std::size_t>(channels))
        out.push_back(samples[i]);
    return out;
}

DecodedAudio decodeMp3(const Bytes &mp3)
{
    int error = MPG123_OK;
    std::unique_ptr<mpg123_handle, void (*)(mpg123_handle *)> handle(mpg123_new(nullptr, &error), mpg123_delete);
    if (!handle)
        throw std::runtime_error("mpg123_new failed");
    mpg123_param(handle.get(), MPG123_FLAGS, MPG123_GAPLESS | MPG123_QUIET | MPG123_FORCE_FLOAT, 0);
    // Clears the accepted formats, then allows only 32-bit float at each rate, so that the buffer
    // can be read as floats below.
    mpg123_format_none(handle.get());
    for (long rate : {8000L, 11025L, 12000L, 16000L, 22050L, 24000L, 32000L, 44100L, 48000L})
        mpg123_format(handle.get(), rate, MPG123_MONO | MPG123_STEREO, MPG123_ENC_FLOAT_32);
    if (mpg123_open_feed(handle.get()) != MPG123_OK || mpg123_feed(handle.get(), mp3.data(), mp3.size()) != MPG123_OK)
        throw std::runtime_error("mpg123 feed failed");

    DecodedAudio audio;
    std::vector<unsigned char> buffer(65536);
    for (;;) {
        size_t done = 0;
        const int result = mpg123_read(handle.get(), buffer.data(), buffer.size(), &done);
        const auto *floats = reinterpret_cast<const float *>(buffer.data());
        // `done` is in bytes: 4608 are 1152 floats. They are kept before the result is looked at,
        // as the last read may bring samples too.
        audio.samples.insert(audio.samples.end(), floats, floats + done / sizeof(float));
        if (result == MPG123_NEW_FORMAT) {
            int encoding = 0;
            mpg123_getformat(handle.get(), &audio.rate, &audio.channels, &encoding);
        } else if (result == MPG123_NEED_MORE || result == MPG123_DONE) {
            break;
        } else if (result != MPG123_OK) {
            throw std::runtime_error(mpg123_strerror(handle.get()));
        }
    }
    return audio;
}

namespace {

struct Goertzel {
    double power = 0;   // in the bin
    double energy = 0;  // of the whole signal
};

// Runs the recurrence over the signal and takes the squared bin magnitude from its last two
// states. At rate 8000 and 2000 Hz the coefficient is about 0, and the samples 0, 1, 0, -1 end
// with s1 = -2 and s2 = 0: power 4, energy 2. toneShare makes 4 / (2 x 4 / 2) = 1 of it,
// toneAmplitude 2 x 2 / 4 = 1.
Goertzel goertzel(const std::vector<float> &samples, long rate, double frequency)
{
    const double coefficient = 2.0 * std::cos(2.0 * std::numbers::pi * frequency / static_cast<double>(rate));
    double s1 = 0, s2 = 0, energy = 0;
    for (float x : samples) {
        const double s0 = x + coefficient * s1 - s2;
        s2 = s1;
        s1 = s0;
        energy += static_cast<double>(x) * x;
    }
    return {s1 * s1 + s2 * s2 - coefficient * s1 * s2, energy};
}

}  // namespace

double toneShare(const std::vector<float> &samples, long rate, double frequency)
{
    // Silence and an empty signal have no energy and give 0 instead of a division by zero.
    const Goertzel g = goertzel(samples, rate, frequency);
    // A pure tone of N samples puts N/2 x its energy into the Goertzel bin.
    return g.energy > 0 ? g.power / (g.energy * static_cast<double>(samples.size()) / 2.0) : 0.0;
}

double toneAmplitude(const std::vector<float> &samples, long rate, double frequency)
{
    // A sine of amplitude A over N samples gives a bin of magnitude A N / 2.
    return samples.empty()
               ? 0.0
               : 2.0 * std::sqrt(goertzel(samples, rate, frequency).power) / static_cast<double>(samples.size());
}

}  // namespace gogotest
