/*
 * Takes raw PCM from a source to samples LAME accepts, and measures how high they reach. The
 * caller reads into raw(), then passes the number of frames read to decode(), which picks one path
 * from the format fixed at construction. The returned block points into the decoder's own buffers,
 * so it holds only until the next read or decode(). PeakMeter takes such blocks one after another
 * and keeps the highest magnitude seen.
 */
#include "SampleDecoder.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>
#include <type_traits>

namespace gogo {
namespace {

// decode() hands 16-bit and 32-bit data on without touching a byte, so the file's byte order has
// to be the processor's.
static_assert(std::endian::native == std::endian::little, "WAV samples are passed through as native integers");

// Channels are tested first because mixDown() delivers floats whatever the source's coding, even
// for 64-bit input. Widths without a LAME type go up to the next one: 8-bit to Int16, 24-bit to
// Int32.
LameSampleType lameTypeFor(const PcmFormat &format)
{
    if (format.channels > 2)
        return LameSampleType::Float32;
    if (format.isFloat)
        return format.bitsPerSample == 64 ? LameSampleType::Float64 : LameSampleType::Float32;
    return format.bitsPerSample <= 16 ? LameSampleType::Int16 : LameSampleType::Int32;
}

// LAME asserts (and so ends the process) on a NaN, an infinity or a sample
// far beyond full scale: silence the first, clip the others to full scale.
template <typename Float>
Float cleaned(const unsigned char *raw)
{
    Float value;
    std::memcpy(&value, raw, sizeof value);
    // The NaN test has to come before the clamp: every comparison with a NaN is false, so clamp
    // would return it unchanged.
    return std::isnan(value) ? Float{0} : std::clamp(value, Float{-1}, Float{1});
}

template <typename Float>
void cleanFloats(std::byte *raw, std::size_t samples)
{
    for (std::size_t i = 0; i < samples; ++i, raw += sizeof(Float)) {
        const Float value = cleaned<Float>(reinterpret_cast<const unsigned char *>(raw));
        std::memcpy(raw, &value, sizeof value);
    }
}

// A 24-bit sample at the top of 32 bits, where LAME's full scale is.
int32_t widened24(const unsigned char *raw)
{
    // The top byte carries the sign into bit 31, so no sign extension is needed: bytes 00 00 80
    // become 0x80000000, which is -2147483648.
    return static_cast<int32_t>(static_cast<uint32_t>(raw[0]) << 8 | static_cast<uint32_t>(raw[1]) << 16
                                | static_cast<uint32_t>(raw[2]) << 24);
}

// One sample of any coding the reader takes, full scale 1.0.
float sampleValue(const PcmFormat &format, const unsigned char *raw)
{
    constexpr double kInt32FullScale = 2147483648.0;
    switch (format.bitsPerSample) {
    case 8: return static_cast<float>(raw[0] - 128) / 128.0f;
    // The cast to int16_t brings the sign back: bytes 00 80 join to 32768, turn into -32768 and
    // give -1.0.
    case 16: return static_cast<float>(static_cast<int16_t>(raw[0] | raw[1] << 8)) / 32768.0f;
    case 24: return static_cast<float>(widened24(raw) / kInt32FullScale);
    case 32:
        if (format.isFloat)
            return cleaned<float>(raw);
        int32_t value;
        std::memcpy(&value, raw, sizeof value);
        return static_cast<float>(value / kInt32FullScale);
    // Reads eight bytes, as 64-bit float needs. Clipping happens in double, before the narrowing,
    // so a value beyond float's range never reaches the cast.
    default: return static_cast<float>(cleaned<double>(raw));
    }
}

template <typename Sample>
double magnitudeOf(const void *samples, std::size_t count, double fullScale)
{
    const auto *values = static_cast<const Sample *>(samples);
    if constexpr (std::is_integral_v<Sample>) {
        // The lowest and the highest apart, in the samples' own type: it
        // vectorises, and the lowest has no positive twin.
        Sample lowest = 0;
        Sample highest = 0;
        for (std::size_t i = 0; i < count; ++i) {
            lowest = std::min(lowest, values[i]);
            highest = std::max(highest, values[i]);
        }
        // Negated as a double, since -(-2147483648) does not fit an int32_t; here it gives exactly
        // 1.0. An empty block gives 0.
        return std::max(-static_cast<double>(lowest), static_cast<double>(highest)) / fullScale;
    } else {
        Sample highest = 0;
        for (std::size_t i = 0; i < count; ++i)
            highest = std::max(highest, std::abs(values[i]));
        return static_cast<double>(highest) / fullScale;
    }
}

}  // namespace

// `channels` is the count in the block, which is 2 after a mix-down, not the source's.
void PeakMeter::add(const SampleBlock &block, int channels)
{
    const std::size_t count = block.frames * static_cast<std::size_t>(channels);
    switch (block.type) {
    case LameSampleType::Int16: peak_ = std::max(peak_, magnitudeOf<int16_t>(block.samples, count, 32768.0)); break;
    case LameSampleType::Int32:
        peak_ = std::max(peak_, magnitudeOf<int32_t>(block.samples, count, 2147483648.0));
        break;
    case LameSampleType::Float32: peak_ = std::max(peak_, magnitudeOf<float>(block.samples, count, 1.0)); break;
    case LameSampleType::Float64: peak_ = std::max(peak_, magnitudeOf<double>(block.samples, count, 1.0)); break;
    }
    // Nothing in this file clips what the mixer delivers, so the cap is applied here.
    peak_ = std::min(peak_, 1.0);
}

SampleDecoder::SampleDecoder(const PcmFormat &format, std::size_t maxFrames)
    : format_(format)
    , type_(lameTypeFor(format))
    , raw_(maxFrames * format.blockAlign())
{
    const std::size_t samples = maxFrames * static_cast<std::size_t>(format.channels);
    // At most one set of work buffers is sized; the other formats are handed out straight from
    // raw_. The mixer's output takes two floats per frame, however many channels go in.
    if (format.channels > 2) {
        mixer_.emplace(format);
        unmixed_.resize(samples);
        mixed_.resize(maxFrames * 2);
    } else if (format.bitsPerSample == 8) {
        widened16_.resize(samples);
    } else if (format.bitsPerSample == 24) {
        widened32_.resize(samples);
    }
}

// `frames` must not exceed the constructor's maxFrames, which sized every buffer written here.
SampleBlock SampleDecoder::decode(std::size_t frames)
{
    if (mixer_)
        return mixDown(frames);
    const std::size_t samples = frames * static_cast<std::size_t>(format_.channels);
    const auto *bytes = reinterpret_cast<const unsigned char *>(raw_.data());
    // Scaled by 256 to fill 16 bits: 0 becomes -32768, 128 becomes 0 and 255 becomes 32512.
    if (format_.bitsPerSample == 8) {
        // 8-bit WAV is unsigned around 128.
        for (std::size_t i = 0; i < samples; ++i)
            widened16_[i] = static_cast<int16_t>((bytes[i] - 128) * 256);
        return {type_, widened16_.data(), frames};
    }
    if (format_.bitsPerSample == 24) {
        for (std::size_t i = 0; i < samples; ++i, bytes += 3)
            widened32_[i] = widened24(bytes);
        return {type_, widened32_.data(), frames};
    }
    // Floats are cleaned in place, so the raw buffer itself changes. Int16 and Int32 blocks match
    // neither test.
    if (type_ == LameSampleType::Float32)
        cleanFloats<float>(raw_.data(), samples);
    else if (type_ == LameSampleType::Float64)
        cleanFloats<double>(raw_.data(), samples);
    return {type_, raw_.data(), frames};
}

SampleBlock SampleDecoder::mixDown(std::size_t frames)
{
    const std::size_t samples = frames * static_cast<std::size_t>(format_.channels);
    const auto *bytes = reinterpret_cast<const unsigned char *>(raw_.data());
    // Steps by the source's own sample width. sampleValue() already cleans floats, so this path
    // has no need of cleanFloats().
    for (std::size_t i = 0; i < samples; ++i, bytes += format_.bytesPerSample())
        unmixed_[i] = sampleValue(format_, bytes);
    mixer_->mix(unmixed_.data(), frames, mixed_.data());
    return {type_, mixed_.data(), frames};
}

}  // namespace gogo
