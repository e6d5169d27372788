#pragma once

#include "ChunkPlan.h"
#include "MainDataPacker.h"

#include <cstddef>
#include <optional>

namespace gogo {

// Joins the chunks of a plan, in order, into one stream through a packer.
// Chunk k is joined to the one before inside their overlap, at a frame where
// the block types follow on and every frame of chunk k fits the bit reservoir
// the frames before it leave (a VBR frame may grow to fit). A frame where
// both encoders made the same audio from the same reservoir is taken first,
// then one with the same audio, then the earliest. Where no frame of the
// overlap joins, the encoder of the frames before goes on, making what one
// encoder would, only until chunk k's frames can follow it; where none can
// before the next boundary, over all of chunk k.
class ChunkJoiner {
public:
    ChunkJoiner(const ChunkPlan &plan, MainDataPacker &packer);

    // Takes chunk `k`, the one after the last taken; gives the packer every
    // frame before the next chunk's boundary (the last chunk: all of them).
    // Throws StreamLayoutError when not even the encoder before can go on.
    void add(std::size_t k, EncodedChunk chunk);
    // Makes chunk `k` by letting the encoder of the frames before go on,
    // without trying a chunk of its own.
    void continueInstead(std::size_t k);
    // Lets go of the encoder kept for the next join, once there is none.
    void dropEncoder() { tail_.encoder.reset(); }

    // Chunks the encoder before went on into, in all; and chunks it made
    // whole, in a row up to the last.
    std::size_t continued() const { return continued_; }
    std::size_t continuedInARow() const { return continuedInARow_; }

private:
    struct JoinPoint {
        std::size_t held;  // frames of the tail that go before the join
        std::size_t at;    // index in the next chunk's frames that follows them
    };

    std::optional<JoinPoint> joinPoint(const EncodedChunk &next) const;
    // True when the next chunk's frames from index `at` on can follow the frames given so far.
    bool joinsAt(const EncodedChunk &next, std::size_t at) const;
    // Where no frame of the overlap joins: the encoder before goes on a frame
    // at a time until the chunk's frames can follow; the index in them where
    // they do, nullopt when none before the next boundary does.
    std::optional<std::size_t> joinLater(std::size_t k, const EncodedChunk &next);
    void holdTail(std::size_t frames);
    // Gives chunk k's frames from `from` up to the next boundary; keeps the rest.
    void take(std::size_t k, EncodedChunk chunk, std::size_t from);

    const ChunkPlan &plan_;
    MainDataPacker &packer_;
    // The frames of the last chunk past the next boundary, for the next join,
    // with the encoder that made them.
    EncodedChunk tail_;
    std::size_t continued_ = 0;
    std::size_t continuedInARow_ = 0;
};

}  // namespace gogo
