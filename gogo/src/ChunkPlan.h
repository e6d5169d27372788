#pragma once

#include "Mp3Frame.h"

#include <cstdint>
#include <limits>
#include <memory>
#include <vector>

namespace gogo {

// The frames one encoder makes of a stretch of the source. Frame numbers are
// those of the whole stream (without its info tag frame): frame n covers the
// same samples whichever encoder makes it.
struct ChunkSpan {
    static constexpr std::uint64_t kToEnd = std::numeric_limits<std::uint64_t>::max();

    std::uint64_t encoderStart;  // the encoder starts reading at this frame's samples
    std::uint64_t keepFrom;      // first frame kept
    std::uint64_t keepEnd;       // frames from here on are dropped; kToEnd: runs to the end
};

// How a file is cut into chunks for several encoders. Chunk k (k >= 1) is
// encoded from start(k) on, with `leadIn` frames to settle before the frames
// it gives from boundary(k) on; its neighbour before it runs on `overlap`
// frames past that boundary, and the two are joined inside the overlap.
class ChunkPlan {
public:
    // LAME's CBR padding pattern repeats every 49 frames at 44.1 kHz and its
    // halves (at the other rates it is empty): encoders starting on multiples
    // of it give frames of the same sizes as one encoder would.
    static constexpr std::uint64_t kPaddingCycle = 49;
    static constexpr std::uint64_t kMaxChunkFrames = 40 * kPaddingCycle;
    static constexpr std::uint64_t kLeadIn = 20;
    static constexpr std::uint64_t kOverlap = 10;
    // Input an encoder reads beyond its last frame before that frame comes out.
    static constexpr std::uint64_t kTailMargin = 2;
    // Frames a chunk's encoder reads beyond the start of the next chunk.
    static constexpr std::uint64_t kExtraFrames = kLeadIn + kOverlap + kTailMargin;

    // `frames`: frames of source samples; `workers`: encoders running at once.
    ChunkPlan(std::uint64_t frames, int workers);

    std::size_t count() const { return count_; }
    // Where chunk k's frames begin (0 for the first).
    std::uint64_t boundary(std::size_t k) const;
    ChunkSpan span(std::size_t k) const;

private:
    // Where chunk k's encoder starts (0 for the first).
    std::uint64_t start(std::size_t k) const;

    std::uint64_t room_;  // frames less what one chunk reads past the next one's start
    std::size_t count_ = 1;
};

// The encoder that made a chunk's frames, kept so that it can go on: the
// frames after them are those it would have made in one run.
class ChunkContinuation {
public:
    virtual ~ChunkContinuation() = default;
    // The frames after those given so far, up to frame `end` (ChunkSpan::kToEnd:
    // to the end of the source).
    virtual std::vector<Mp3Frame> continueTo(std::uint64_t end) = 0;
};

struct EncodedChunk {
    std::uint64_t firstFrame = 0;
    std::vector<Mp3Frame> frames;
    std::vector<unsigned char> infoTag;          // only when asked for
    std::unique_ptr<ChunkContinuation> encoder;  // null once it has reached the end
};

}  // namespace gogo
