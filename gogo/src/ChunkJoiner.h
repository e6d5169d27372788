#pragma once

#include "ChunkPlan.h"
#include "MainDataPacker.h"

#include <cstddef>
#include <functional>

namespace gogo {

// Joins the chunks of a plan, in order, into one stream through a packer.
// Chunk k is joined to the one before at the first frame of their overlap
// where the block types follow on and every frame of chunk k fits the bit
// reservoir its predecessors leave (VBR: where the block types follow on; a
// frame may grow). Where no frame of the overlap does, the encoder of the
// frames before encodes chunk k too, continuing itself.
class ChunkJoiner {
public:
    using Reencode = std::function<EncodedChunk(const ChunkSpan &)>;

    // `growable`: VBR frames that may be given a higher bit rate.
    ChunkJoiner(const ChunkPlan &plan, bool growable, MainDataPacker &packer, Reencode reencode);

    // Takes chunk `k`, the one after the last taken; gives the packer every
    // frame before the next chunk's boundary (the last chunk: all of them).
    void add(std::size_t k, EncodedChunk chunk);

    // Chunks encoded again because no frame of their overlap joined.
    std::size_t reencoded() const { return reencoded_; }

private:
    // Returns the index in `next` its frames continue from.
    std::size_t join(EncodedChunk &next, std::size_t k);

    const ChunkPlan &plan_;
    bool growable_;
    MainDataPacker &packer_;
    Reencode reencode_;
    // The frames of the last chunk past the next boundary, for the next join.
    EncodedChunk tail_;
    std::uint64_t tailEncoderStart_ = 0;
    std::size_t reencoded_ = 0;
};

}  // namespace gogo
