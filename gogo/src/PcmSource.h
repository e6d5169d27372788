#pragma once

#include "PcmFormat.h"

#include <cstddef>
#include <cstdint>
#include <optional>

namespace gogo {

// Where the samples of one encode come from. A sample frame is one sample of
// every channel.
class PcmSource {
public:
    virtual ~PcmSource() = default;

    virtual const PcmFormat &format() const = 0;
    // Sample frames the source will deliver, when known in advance.
    virtual std::optional<std::uint64_t> totalFrames() const = 0;
    // Reads up to `frames` sample frames into `buffer` (frames x block align
    // bytes); returns how many it read. Fewer than asked only at the end.
    virtual std::size_t read(void *buffer, std::size_t frames) = 0;
    // True once the source has nothing more to deliver.
    virtual bool exhausted() const = 0;
};

}  // namespace gogo
