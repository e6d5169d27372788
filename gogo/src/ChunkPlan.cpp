#include "ChunkPlan.h"

#include <algorithm>

namespace gogo {

ChunkPlan::ChunkPlan(std::uint64_t frames, int workers)
{
    // Every worker gets the same number of chunks of about the same size, so
    // that none is left with the last one alone.
    const auto n = static_cast<std::uint64_t>(workers);
    const std::uint64_t rounds = std::max<std::uint64_t>(1, (frames + n * kMaxChunkFrames - 1) / (n * kMaxChunkFrames));
    const std::uint64_t share = (frames + n * rounds - 1) / (n * rounds);
    chunkFrames_ = std::max<std::uint64_t>(1, (share + kPaddingCycle - 1) / kPaddingCycle) * kPaddingCycle;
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
