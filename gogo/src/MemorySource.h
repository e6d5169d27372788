#pragma once

#include "PcmSource.h"
#include "gogo.h"

namespace gogo {

// Integer PCM pulled through the caller's callback. An open-ended source
// (length -1) ends when the callback says no input is left.
class MemorySource final : public PcmSource {
public:
    // `input` must already be validated (see isValidMemoryInput).
    explicit MemorySource(const GogoMemoryInput &input);

    const PcmFormat &format() const override { return format_; }
    std::optional<std::uint64_t> totalFrames() const override { return totalFrames_; }
    std::size_t read(void *buffer, std::size_t frames) override;
    bool exhausted() const override { return ended_; }

private:
    GogoInputCallbackFn callback_;
    PcmFormat format_;
    std::optional<std::uint64_t> totalFrames_;
    std::uint64_t framesRead_ = 0;
    bool ended_ = false;
};

bool isValidMemoryInput(const GogoMemoryInput &input);

}  // namespace gogo
