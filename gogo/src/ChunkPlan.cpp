#include "ChunkPlan.h"

#include <algorithm>

namespace gogo {

ChunkPlan::ChunkPlan(std::uint64_t frames, int workers) : room_(frames > kExtraFrames ? frames - kExtraFrames : 0)
{
    // Every worker gets the same number of chunks, at most kMaxChunkFrames
    // long, so that memory stays flat and none is left with the last one alone.
    const auto n = static_cast<std::uint64_t>(workers);
    const std::uint64_t rounds = std::max<std::uint64_t>(1, (frames + n * kMaxChunkFrames - 1) / (n * kMaxChunkFrames));
    // A chunk is at least one padding cycle long, so that chunk starts differ.
    count_ = static_cast<std::size_t>(std::clamp<std::uint64_t>(room_ / kPaddingCycle, 1, n * rounds));
}

std::uint64_t ChunkPlan::start(std::size_t k) const
{
    // Each encoder reads about the same number of frames: every chunk but the
    // last reads kExtraFrames past its end, so the last is as much longer.
    // Starts are rounded to the nearest padding cycle.
    const std::uint64_t cycles = count_ * kPaddingCycle;
    return (2 * k * room_ + cycles) / (2 * cycles) * kPaddingCycle;
}

std::uint64_t ChunkPlan::boundary(std::size_t k) const
{
    return k == 0 ? 0 : start(k) + kLeadIn;
}

ChunkSpan ChunkPlan::span(std::size_t k) const
{
    return {start(k), boundary(k), k + 1 < count_ ? boundary(k + 1) + kOverlap : ChunkSpan::kToEnd};
}

}  // namespace gogo
