#pragma once

// The WAV files the benchmarks encode: 16-bit stereo PCM, most at 44100 Hz.

#include <cstdint>
#include <fstream>
#include <string>

namespace bench {

inline constexpr int CdRate = 44100;
inline constexpr int CdChannels = 2;

// Writes `value` little-endian in `bytes` bytes.
void putLe(std::ofstream &out, std::uint32_t value, int bytes);
// The 44-byte header of a file holding `dataBytes` of 16-bit stereo samples at `rate`.
void writeStereoHeader(std::ofstream &out, int rate, std::uint64_t dataBytes);
// The same at 44100 Hz.
void writeCdAudioHeader(std::ofstream &out, std::uint64_t dataBytes);
// One sample frame, both channels given in full scale -1 to 1 (clipped).
void putCdAudioFrame(std::ofstream &out, double left, double right);
// A file of `seconds`: two tones a channel with noise.
void writeTonesWav(const std::string &path, int seconds);

}  // namespace bench
