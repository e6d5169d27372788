/*
 * Writes 16-bit stereo WAV files front to back through one stream. The header goes first and is
 * never patched, so the data size must be known before any sample is written. Fields and samples
 * alike pass through putLe, which makes the bytes independent of the machine's byte order.
 */
#include "CdAudioWav.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <random>

namespace bench {

void putLe(std::ofstream &out, std::uint32_t value, int bytes)
{
    for (int i = 0; i < bytes; ++i)
        out.put(static_cast<char>(value >> (8 * i)));
}

void writeStereoHeader(std::ofstream &out, int rate, std::uint64_t dataBytes)
{
    out.write("RIFF", 4);
    // The RIFF size leaves out its own 8 bytes: 44 - 8 = 36.
    putLe(out, static_cast<std::uint32_t>(dataBytes + 36), 4);
    out.write("WAVEfmt ", 8);
    putLe(out, 16, 4);
    putLe(out, 1, 2);
    putLe(out, CdChannels, 2);
    putLe(out, static_cast<std::uint32_t>(rate), 4);
    putLe(out, static_cast<std::uint32_t>(rate * CdChannels * 2), 4);
    putLe(out, CdChannels * 2, 2);
    putLe(out, 16, 2);
    out.write("data", 4);
    putLe(out, static_cast<std::uint32_t>(dataBytes), 4);
}

void writeCdAudioHeader(std::ofstream &out, std::uint64_t dataBytes)
{
    writeStereoHeader(out, CdRate, dataBytes);
}

void putCdAudioFrame(std::ofstream &out, double left, double right)
{
    // Scaling truncates towards zero: 0.5 gives 16383, and -1 gives -32767.
    for (const double value : {left, right})
        putLe(out, static_cast<std::uint32_t>(static_cast<std::int16_t>(std::clamp(value, -1.0, 1.0) * 32767)), 2);
}

void writeTonesWav(const std::string &path, int seconds)
{
    const std::uint64_t frames = std::uint64_t(CdRate) * std::uint64_t(seconds);
    std::ofstream out(path, std::ios::binary);
    writeCdAudioHeader(out, frames * CdChannels * 2);
    // The fixed seed repeats the same noise on each run.
    std::mt19937 noise(7);
    std::uniform_real_distribution<double> spread(-0.1, 0.1);
    const auto channel = [&](double t, int number) {
        // The peaks add up to at most 0.8, so nothing is clipped.
        return 0.4 * std::sin(2 * std::numbers::pi * (440.0 + 110 * number) * t)
               + 0.3 * std::sin(2 * std::numbers::pi * 1375.0 * t) + spread(noise);
    };
    for (std::uint64_t frame = 0; frame < frames; ++frame) {
        const double t = double(frame) / CdRate;
        // Separate statements fix the order in which the channels draw noise; call arguments have
        // no set order.
        const double left = channel(t, 0);
        const double right = channel(t, 1);
        putCdAudioFrame(out, left, right);
    }
}

}  // namespace bench
