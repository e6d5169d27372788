#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace gogotest {

using Bytes = std::vector<unsigned char>;

// How the generated samples are coded.
struct SampleCoding {
    int channels = 2;
    int rate = 44100;
    int bits = 16;
    bool isFloat = false;
    bool extensible = false;
    uint32_t channelMask = 0;  // extensible only; 0: front centre for mono, front pair for stereo
};

void putLe(Bytes &bytes, uint64_t value, int count);

// A `fmt ` chunk body; byte rate and block align follow from the coding
// unless given.
Bytes fmtBody(const SampleCoding &coding, int64_t byteRate = -1, int64_t blockAlign = -1);
Bytes fmtBodyWithTag(uint16_t tag, int channels, int rate, int bits);

// Interleaved samples coded as asked: channel c carries a sine of
// `frequency` x (1 + c / 2) at half full scale.
Bytes toneSamples(const SampleCoding &coding, int64_t frames, double frequency);
// Interleaved white noise, uniform within half full scale; the same for the same seed.
Bytes noiseSamples(const SampleCoding &coding, int64_t frames, unsigned seed);
// Appends one sample of `value` (full scale 1.0) coded as asked.
void putSample(Bytes &out, const SampleCoding &coding, double value);

// A RIFF WAVE file assembled from chunks, padded where their size is odd.
class RiffBuilder {
public:
    RiffBuilder &chunk(const std::string &id, const Bytes &body);
    // A chunk header claiming `declaredSize` bytes followed by `body`.
    RiffBuilder &chunkClaiming(const std::string &id, uint32_t declaredSize, const Bytes &body);
    Bytes bytes() const;

private:
    Bytes chunks_;
};

// A LIST/INFO body; each text gets its terminating NUL.
Bytes infoList(const std::vector<std::pair<std::string, std::string>> &fields);

// ID3v2: one frame (a 2.4 header, its size syncsafe), a UTF-8 text frame's
// body, and a whole 2.4 tag of frames as an `id3 ` chunk of a DAW carries it.
Bytes id3Frame(const std::string &id, const Bytes &body);
Bytes utf8Text(const std::string &text);
Bytes id3v24(const std::vector<Bytes> &frames);

// A 16-bit stereo 44.1 kHz tone WAV of `frames` with these INFO fields.
Bytes taggedToneWav(const std::vector<std::pair<std::string, std::string>> &info, int64_t frames);
// The start of an RF64 or BW64 file (`form`) up to its first sample byte:
// `ds64` with the 64-bit sizes, `fmt `, and a `data` header; the 32-bit RIFF
// and data sizes read 0xFFFFFFFF. Append `dataBytes` of samples.
Bytes rf64Start(const std::string &form, const Bytes &fmt, uint64_t dataBytes);

// A complete tone WAV: fmt, a LIST chunk to skip, data.
Bytes toneWav(const SampleCoding &coding, int64_t frames, double frequency);

void writeFile(const std::string &path, const Bytes &bytes);
Bytes readFile(const std::string &path);

}  // namespace gogotest
