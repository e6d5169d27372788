#include "SampleDecoder.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>

namespace gogo {
namespace {

static_assert(std::endian::native == std::endian::little, "WAV samples are passed through as native integers");

LameSampleType lameTypeFor(const PcmFormat &format)
{
    if (format.isFloat)
        return format.bitsPerSample == 64 ? LameSampleType::Float64 : LameSampleType::Float32;
    return format.bitsPerSample <= 16 ? LameSampleType::Int16 : LameSampleType::Int32;
}

// LAME asserts (and so ends the process) on a NaN, an infinity or a sample
// far beyond full scale: silence the first, clip the others to full scale.
template <typename Float>
void cleanFloats(std::byte *raw, std::size_t samples)
{
    for (std::size_t i = 0; i < samples; ++i, raw += sizeof(Float)) {
        Float value;
        std::memcpy(&value, raw, sizeof value);
        value = std::isnan(value) ? Float{0} : std::clamp(value, Float{-1}, Float{1});
        std::memcpy(raw, &value, sizeof value);
    }
}

}  // namespace

SampleDecoder::SampleDecoder(const PcmFormat &format, std::size_t maxFrames)
    : format_(format)
    , type_(lameTypeFor(format))
    , raw_(maxFrames * format.blockAlign())
{
    const std::size_t samples = maxFrames * static_cast<std::size_t>(format.channels);
    if (format.bitsPerSample == 8)
        widened16_.resize(samples);
    else if (format.bitsPerSample == 24)
        widened32_.resize(samples);
}

SampleBlock SampleDecoder::decode(std::size_t frames)
{
    const std::size_t samples = frames * static_cast<std::size_t>(format_.channels);
    const auto *bytes = reinterpret_cast<const unsigned char *>(raw_.data());
    if (format_.bitsPerSample == 8) {
        // 8-bit WAV is unsigned around 128.
        for (std::size_t i = 0; i < samples; ++i)
            widened16_[i] = static_cast<int16_t>((bytes[i] - 128) * 256);
        return {type_, widened16_.data(), frames};
    }
    if (format_.bitsPerSample == 24) {
        // LAME's int input is full-scale 32-bit: put the 24 bits at the top.
        for (std::size_t i = 0; i < samples; ++i, bytes += 3) {
            const auto value = static_cast<uint32_t>(bytes[0]) << 8 | static_cast<uint32_t>(bytes[1]) << 16
                               | static_cast<uint32_t>(bytes[2]) << 24;
            widened32_[i] = static_cast<int32_t>(value);
        }
        return {type_, widened32_.data(), frames};
    }
    if (type_ == LameSampleType::Float32)
        cleanFloats<float>(raw_.data(), samples);
    else if (type_ == LameSampleType::Float64)
        cleanFloats<double>(raw_.data(), samples);
    return {type_, raw_.data(), frames};
}

}  // namespace gogo
