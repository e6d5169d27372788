#include "ChunkPlan.h"

#include <algorithm>

namespace gogo {

ChunkPlan::ChunkPlan(std::uint64_t frames, int workers)
{
    const std::uint64_t share =
        (frames + static_cast<std::uint64_t>(workers) - 1) / static_cast<std::uint64_t>(workers);
    const std::uint64_t cycles = std::max<std::uint64_t>(1, (share + kPaddingCycle - 1) / kPaddingCycle);
    chunkFrames_ = std::min(kMaxChunkFrames, cycles * kPaddingCycle);
    // A chunk is worth starting when the one before it can end inside the input.
    while (boundary(count_) + kOverlap + kTailMargin < frames)
        ++count_;
}

std::uint64_t ChunkPlan::boundary(std::size_t k) const
{
    return k == 0 ? 0 : k * chunkFrames_ + kLeadIn;
}

ChunkSpan ChunkPlan::span(std::size_t k) const
{
    return {k * chunkFrames_, boundary(k), k + 1 < count_ ? boundary(k + 1) + kOverlap : ChunkSpan::kToEnd};
}

}  // namespace gogo
