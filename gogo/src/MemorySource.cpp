/*
 * Hands out PCM from the caller's callback and tracks when the source is over, either by counting
 * frames against a known length or by the callback's answer.
 */
#include "MemorySource.h"

#include "GogoError.h"

#include <algorithm>

namespace gogo {
namespace {

PcmFormat formatOf(const GogoMemoryInput &input)
{
    PcmFormat format;
    format.channels = input.channels;
    format.sampleRate = input.rate;
    format.bitsPerSample = input.bits;
    return format;
}

constexpr int32_t kCallbackFilled = 0;
constexpr int32_t kCallbackNoInput = 1;

}  // namespace

bool isValidMemoryInput(const GogoMemoryInput &input)
{
    const bool depthOk = input.bits == 8 || input.bits == 16 || input.bits == 24 || input.bits == 32;
    return input.callback != nullptr && depthOk && (input.channels == 1 || input.channels == 2) && input.rate > 0
           && input.length >= -1;
}

MemorySource::MemorySource(const GogoMemoryInput &input) : callback_(input.callback), format_(formatOf(input))
{
    // The length counts bytes, so the division drops a partial frame at its end. A negative length
    // leaves the total unset, which never equals 0 below.
    if (input.length >= 0)
        totalFrames_ = static_cast<std::uint64_t>(input.length) / format_.blockAlign();
    ended_ = totalFrames_ == 0u;
}

std::size_t MemorySource::read(void *buffer, std::size_t frames)
{
    if (totalFrames_)
        frames = static_cast<std::size_t>(std::min<std::uint64_t>(frames, *totalFrames_ - framesRead_));
    if (ended_ || frames == 0) {
        ended_ = true;
        return 0;
    }
    const int32_t result = callback_(buffer, static_cast<uint32_t>(frames * format_.blockAlign()));
    if (result == kCallbackNoInput) {
        ended_ = true;
        return 0;
    }
    if (result != kCallbackFilled)
        throw GogoError(GOGO_ERR_READ);
    // The callback reports no partial count, so a filled request counts in full. Without a total,
    // only a later call can end the source.
    framesRead_ += frames;
    ended_ = totalFrames_ && framesRead_ == *totalFrames_;
    return frames;
}

}  // namespace gogo
