/*
 * Builds WAV, RF64 and ID3v2.4 data in memory, byte by byte, including headers whose claims do not
 * match their contents. Sample and format helpers produce chunk bodies, RiffBuilder strings the
 * chunks together, and its bytes() adds the RIFF header with the size. Whole-file helpers such as
 * toneWav combine these steps, and writeFile and readFile move the result to and from disk.
 */
#include "WavBuilder.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <fstream>
#include <iterator>
#include <numbers>
#include <random>
#include <stdexcept>

namespace gogotest {

// Low byte first: 0x1234 with count 2 gives 34 12. Higher bytes are dropped, which also turns a
// negative number cast to unsigned into its two's complement form. `count` is at most 8, the width
// of `value`.
void putLe(Bytes &bytes, uint64_t value, int count)
{
    for (int i = 0; i < count; ++i)
        bytes.push_back(static_cast<unsigned char>(value >> (8 * i)));
}

Bytes fmtBodyWithTag(uint16_t tag, int channels, int rate, int bits)
{
    Bytes body;
    // Bytes per frame: 2 channels of 16 bits give 4, and at a rate of 44100 the byte rate is
    // 176400.
    const int align = channels * bits / 8;
    putLe(body, tag, 2);
    putLe(body, static_cast<uint64_t>(channels), 2);
    putLe(body, static_cast<uint64_t>(rate), 4);
    putLe(body, static_cast<uint64_t>(rate * align), 4);
    putLe(body, static_cast<uint64_t>(align), 2);
    putLe(body, static_cast<uint64_t>(bits), 2);
    return body;
}

Bytes fmtBody(const SampleCoding &coding, int64_t byteRate, int64_t blockAlign)
{
    const uint16_t plainTag = coding.isFloat ? 3 : 1;
    Bytes body = fmtBodyWithTag(coding.extensible ? 0xFFFE : plainTag, coding.channels, coding.rate, coding.bits);
    const int align = coding.channels * coding.bits / 8;
    // Keeps tag, channels and rate, then writes the remaining fields again so that the caller's
    // values can replace the derived ones. A negative argument means derive; 0 is written as
    // given.
    body.resize(8);
    putLe(body, static_cast<uint64_t>(byteRate >= 0 ? byteRate : int64_t{coding.rate} * align), 4);
    putLe(body, static_cast<uint64_t>(blockAlign >= 0 ? blockAlign : align), 2);
    putLe(body, static_cast<uint64_t>(coding.bits), 2);
    if (coding.extensible) {
        // The 22 bytes that follow are 2 for valid bits, 4 for the mask and 16 for the GUID, so
        // the whole body has 40.
        putLe(body, 22, 2);                                                                          // cbSize
        putLe(body, static_cast<uint64_t>(coding.bits), 2);                                          // valid bits
        // A mask of 0 selects the default: front centre for mono, front left and right for any
        // other channel count.
        putLe(body, coding.channelMask ? coding.channelMask : coding.channels == 1 ? 0x4 : 0x3, 4);  // channel mask
        // The GUID starts with the plain format tag, 1 for PCM or 3 for float; the fixed tail
        // completes it.
        putLe(body, plainTag, 2);                                                                    // sub-format GUID
        const unsigned char tail[] = {0x00, 0x00, 0x00, 0x00, 0x10, 0x00, 0x80,
                                      0x00, 0x00, 0xAA, 0x00, 0x38, 0x9B, 0x71};
        body.insert(body.end(), std::begin(tail), std::end(tail));
    }
    return body;
}

// Expects `value` from -1 to 1 and does not clamp it. Float codings other than 32 bits are written
// as 8-byte doubles.
void putSample(Bytes &out, const SampleCoding &coding, double value)
{
    if (coding.isFloat && coding.bits == 32) {
        const float x = static_cast<float>(value);
        uint32_t raw;
        std::memcpy(&raw, &x, 4);
        putLe(out, raw, 4);
    } else if (coding.isFloat) {
        uint64_t raw;
        std::memcpy(&raw, &value, 8);
        putLe(out, raw, 8);
    } else if (coding.bits == 8) {
        // 8-bit WAV samples are unsigned around 128: 0.5 gives 191.5, rounded to 192, and -1 gives
        // 1.
        out.push_back(static_cast<unsigned char>(std::lround(128 + value * 127)));
    } else {
        // For 16 bits the scale is 32767, so -0.5 becomes -16384, stored as 00 C0.
        const double scale = std::ldexp(1.0, coding.bits - 1) - 1;
        putLe(out, static_cast<uint64_t>(std::llround(value * scale)), coding.bits / 8);
    }
}

Bytes toneSamples(const SampleCoding &coding, int64_t frames, double frequency)
{
    Bytes out;
    out.reserve(static_cast<std::size_t>(frames * coding.channels * coding.bits / 8));
    for (int64_t i = 0; i < frames; ++i) {
        for (int c = 0; c < coding.channels; ++c) {
            // Each channel gets a pitch of its own, so swapped or mixed channels show: 440 Hz
            // becomes 660 in the second and 880 in the third.
            const double f = frequency * (1.0 + c / 2.0);
            putSample(out, coding, 0.5 * std::sin(2.0 * std::numbers::pi * f * static_cast<double>(i) / coding.rate));
        }
    }
    return out;
}

Bytes noiseSamples(const SampleCoding &coding, int64_t frames, unsigned seed)
{
    std::mt19937 generator(seed);
    std::uniform_real_distribution<double> level(-0.5, 0.5);
    Bytes out;
    out.reserve(static_cast<std::size_t>(frames * coding.channels * coding.bits / 8));
    // One generator feeds the interleaved samples in turn, so channels differ while the same seed
    // repeats the same noise.
    for (int64_t i = 0; i < frames * coding.channels; ++i)
        putSample(out, coding, level(generator));
    return out;
}

RiffBuilder &RiffBuilder::chunk(const std::string &id, const Bytes &body)
{
    return chunkClaiming(id, static_cast<uint32_t>(body.size()), body);
}

// Writes `declaredSize` unchecked, so a chunk can claim more or less than it holds. `id` goes in
// as it is and should have four characters.
RiffBuilder &RiffBuilder::chunkClaiming(const std::string &id, uint32_t declaredSize, const Bytes &body)
{
    chunks_.insert(chunks_.end(), id.begin(), id.end());
    putLe(chunks_, declaredSize, 4);
    chunks_.insert(chunks_.end(), body.begin(), body.end());
    // RIFF chunks start at even offsets. The padding follows the real body length and is not part
    // of the declared size.
    if (body.size() % 2 != 0)
        chunks_.push_back(0);
    return *this;
}

Bytes RiffBuilder::bytes() const
{
    Bytes file = {'R', 'I', 'F', 'F'};
    // The size leaves out the first 8 bytes of the file but counts the 4 of "WAVE".
    putLe(file, chunks_.size() + 4, 4);
    file.insert(file.end(), {'W', 'A', 'V', 'E'});
    file.insert(file.end(), chunks_.begin(), chunks_.end());
    return file;
}

Bytes infoList(const std::vector<std::pair<std::string, std::string>> &fields)
{
    RiffBuilder list;
    for (const auto &[id, text] : fields) {
        // The terminating zero counts in the chunk size: "ab" is declared as 3 bytes and then
        // padded to 4.
        const std::string terminated = text + '\0';
        list.chunk(id, Bytes(terminated.begin(), terminated.end()));
    }
    Bytes body{'I', 'N', 'F', 'O'};
    const Bytes chunks = list.bytes();
    body.insert(body.end(), chunks.begin() + 12, chunks.end());  // without RIFF....WAVE
    return body;
}

namespace {

// Four bytes of 7 bits each, high bit clear: 300 is 2 * 128 + 44 and becomes 00 00 02 2C. Sizes
// from 2^28 on do not fit and lose their upper bits.
void putSyncsafe(Bytes &bytes, std::size_t value)
{
    for (int shift = 21; shift >= 0; shift -= 7)
        bytes.push_back(static_cast<unsigned char>(value >> shift & 0x7F));
}

}  // namespace

Bytes id3Frame(const std::string &id, const Bytes &body)
{
    Bytes frame(id.begin(), id.end());
    // ID3v2.4 has syncsafe frame sizes, where 2.3 uses plain ones. The size leaves out the 10-byte
    // frame header; the two zeros after it are the flags.
    putSyncsafe(frame, body.size());
    frame.push_back(0);
    frame.push_back(0);
    frame.insert(frame.end(), body.begin(), body.end());
    return frame;
}

Bytes utf8Text(const std::string &text)
{
    // Encoding byte 3 marks the text as UTF-8.
    Bytes body{3};
    body.insert(body.end(), text.begin(), text.end());
    return body;
}

Bytes id3v24(const std::vector<Bytes> &frames)
{
    Bytes body;
    for (const Bytes &frame : frames)
        body.insert(body.end(), frame.begin(), frame.end());
    // Version 2.4, revision 0, no flags; the size after it does not count these 10 header bytes.
    Bytes tag{'I', 'D', '3', 4, 0, 0};
    putSyncsafe(tag, body.size());
    tag.insert(tag.end(), body.begin(), body.end());
    return tag;
}

Bytes taggedToneWav(const std::vector<std::pair<std::string, std::string>> &info, int64_t frames)
{
    const SampleCoding coding;
    return RiffBuilder()
        .chunk("fmt ", fmtBody(coding))
        .chunk("LIST", infoList(info))
        .chunk("data", toneSamples(coding, frames, 440.0))
        .bytes();
}

// Returns just the start of a file: the caller appends `dataBytes` bytes of samples, and a padding
// byte if that number is odd.
Bytes rf64Start(const std::string &form, const Bytes &fmt, uint64_t dataBytes)
{
    Bytes ds64;
    // Counts "WAVE", the ds64 chunk, the padded fmt chunk and the data chunk's header: with a
    // 16-byte fmt, 4 + 36 + 24 + 8 = 72.
    const uint64_t headerBytes = 4 + (8 + 28) + (8 + fmt.size() + fmt.size() % 2) + 8;
    putLe(ds64, headerBytes + dataBytes + dataBytes % 2, 8);  // the RIFF size
    putLe(ds64, dataBytes, 8);
    putLe(ds64, 0, 8);  // the sample count, of `fact`
    putLe(ds64, 0, 4);  // no table of other sizes
    // 0xFFFFFFFF as a 32-bit size tells a reader to take the real one from ds64; the RIFF size is
    // overwritten the same way below.
    Bytes file = RiffBuilder().chunk("ds64", ds64).chunk("fmt ", fmt).chunkClaiming("data", 0xFFFFFFFF, {}).bytes();
    std::copy(form.begin(), form.end(), file.begin());
    for (int i = 4; i < 8; ++i)
        file[i] = 0xFF;
    return file;
}

Bytes toneWav(const SampleCoding &coding, int64_t frames, double frequency)
{
    // The LIST body has 5 bytes, so a padding byte follows it; a reader that skips just the
    // declared size lands one byte before the data chunk.
    return RiffBuilder()
        .chunk("fmt ", fmtBody(coding))
        .chunk("LIST", {'I', 'N', 'F', 'O', 'x'})
        .chunk("data", toneSamples(coding, frames, frequency))
        .bytes();
}

void writeFile(const std::string &path, const Bytes &bytes)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char *>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    if (!out)
        throw std::runtime_error("cannot write " + path);
}

Bytes readFile(const std::string &path)
{
    std::ifstream in(path, std::ios::binary);
    if (!in)
        throw std::runtime_error("cannot read " + path);
    // istreambuf_iterator reads raw characters, so bytes that look like white space are kept.
    return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

}  // namespace gogotest
