/*
 * Passes the chunks' frames to the packer as one stream, keeping back in tail_ those past the next
 * boundary together with their encoder. For each chunk after the first, add tries the cheapest way
 * first: a join inside the overlap, then a few more frames from the encoder before, then that
 * encoder for the whole chunk. Chunks must come in order, because each attempt starts from the
 * packer's state and the tail the last one left.
 */
#include "ChunkJoiner.h"

#include <iterator>
#include <span>

namespace gogo {

ChunkJoiner::ChunkJoiner(const ChunkPlan &plan, MainDataPacker &packer) : plan_(plan), packer_(packer)
{}

void ChunkJoiner::add(std::size_t k, EncodedChunk chunk)
{
    if (k == 0) {
        take(0, std::move(chunk), 0);
        return;
    }
    if (const std::optional<JoinPoint> point = joinPoint(chunk)) {
        holdTail(point->held);
        take(k, std::move(chunk), point->at);
        continuedInARow_ = 0;
        return;
    }
    if (const std::optional<std::size_t> at = joinLater(k, chunk)) {
        take(k, std::move(chunk), *at);
        ++continued_;
        continuedInARow_ = 0;
        return;
    }
    // A failed joinLater may already have given the packer some frames; tail_.firstFrame moved
    // along with them, so this goes on from the right frame.
    continueInstead(k);
}

namespace {

// How well chunk k's frame takes the place of the same frame of the encoder before.
int likeness(const Mp3Frame &before, const Mp3Frame &after)
{
    if (!sameAudio(before, after))
        return 0;
    // The same reservoir as well: the two encoders have met, what follows is what one would make.
    return before.side.mainDataBegin == after.side.mainDataBegin ? 2 : 1;
}

}  // namespace

// Walks the tail as if its frames were packed one by one, on a copy of the reservoir, and tests at
// each whether the next chunk could take over there. With the tail starting at 100 and the chunk
// at 98, held 3 means frame 103, index 5 in the chunk.
std::optional<ChunkJoiner::JoinPoint> ChunkJoiner::joinPoint(const EncodedChunk &next) const
{
    std::optional<JoinPoint> best;
    int bestLikeness = -1;
    MainDataPacker::Reservoir reservoir = packer_.reservoir();
    const Mp3Frame *previous = packer_.last();
    for (std::size_t held = 0; held < tail_.frames.size(); ++held) {
        const std::uint64_t frame = tail_.firstFrame + held;
        if (frame >= next.firstFrame && frame - next.firstFrame < next.frames.size()) {
            const auto at = static_cast<std::size_t>(frame - next.firstFrame);
            if (framesFollow(*previous, next.frames[at])
                && packer_.fitInTurn(reservoir, std::span(next.frames).subspan(at))) {
                // Where both encoders made the same audio, the join cannot be heard.
                const int like = likeness(tail_.frames[held], next.frames[at]);
                // Strictly greater, so the earliest of equally good frames wins; starting at -1
                // lets even a frame with different audio qualify.
                if (like > bestLikeness) {
                    best = JoinPoint{held, at};
                    bestLikeness = like;
                }
            }
        }
        // If this tail frame does not fit, no later join can be reached through it.
        if (packer_.tryAdd(reservoir, tail_.frames[held]) == MainDataPacker::Fit::No)
            break;
        previous = &tail_.frames[held];
    }
    return best;
}

bool ChunkJoiner::joinsAt(const EncodedChunk &next, std::size_t at) const
{
    return at < next.frames.size() && framesFollow(*packer_.last(), next.frames[at])
           && packer_.fitInTurn(std::span(next.frames).subspan(at));
}

std::optional<std::size_t> ChunkJoiner::joinLater(std::size_t k, const EncodedChunk &next)
{
    if (!tail_.encoder)
        return std::nullopt;
    // Once the tail is packed, tail_.firstFrame is the number of the frame the encoder makes next.
    holdTail(tail_.frames.size());
    // Past the next boundary the frames belong to the next join.
    const std::uint64_t end = k + 1 < plan_.count() ? plan_.boundary(k + 1) : ChunkSpan::kToEnd;
    for (std::uint64_t frame = tail_.firstFrame; frame < end; ++frame) {
        // For a frame before the chunk's first, the subtraction wraps to a huge index, which
        // joinsAt turns down by its size check.
        const auto at = static_cast<std::size_t>(frame - next.firstFrame);
        if (joinsAt(next, at))
            return at;
        std::vector<Mp3Frame> made = tail_.encoder->continueTo(frame + 1);
        // No frame means the encoder has come to the source's end.
        if (made.empty())
            break;
        packer_.add(std::move(made.front()));
        tail_.firstFrame = frame + 1;
    }
    return std::nullopt;
}

void ChunkJoiner::continueInstead(std::size_t k)
{
    if (!tail_.encoder)
        throw StreamLayoutError("no encoder to go on with");
    holdTail(tail_.frames.size());
    EncodedChunk next;
    next.firstFrame = tail_.firstFrame;
    // Goes on to the end of the span rather than the boundary, so that take has frames left over
    // for the next join.
    next.frames = tail_.encoder->continueTo(plan_.span(k).keepEnd);
    next.encoder = std::move(tail_.encoder);
    // Fits unless the join before it never caught up with this encoder's reservoir.
    if (!packer_.fitInTurn(next.frames))
        throw StreamLayoutError("the encoder before cannot go on");
    take(k, std::move(next), 0);
    ++continued_;
    ++continuedInARow_;
}

void ChunkJoiner::holdTail(std::size_t frames)
{
    for (std::size_t i = 0; i < frames; ++i)
        packer_.add(std::move(tail_.frames[i]));
    // Keeps firstFrame the number of the tail's first frame: 100 becomes 103 after three are held.
    tail_.firstFrame += frames;
    tail_.frames.erase(tail_.frames.begin(), tail_.frames.begin() + static_cast<std::ptrdiff_t>(frames));
}

void ChunkJoiner::take(std::size_t k, EncodedChunk chunk, std::size_t from)
{
    const std::uint64_t end = k + 1 < plan_.count() ? plan_.boundary(k + 1) : ChunkSpan::kToEnd;
    std::size_t i = from;
    // A chunk starting at 90, taken from index 10 with the next boundary at 200, gives frames 100
    // to 199; the new tail starts at 200.
    for (; i < chunk.frames.size() && chunk.firstFrame + i < end; ++i)
        packer_.add(std::move(chunk.frames[i]));
    tail_.firstFrame = chunk.firstFrame + i;
    tail_.frames.assign(std::make_move_iterator(chunk.frames.begin() + static_cast<std::ptrdiff_t>(i)),
                        std::make_move_iterator(chunk.frames.end()));
    // Replaces the encoder of the chunk before. It is null when this chunk reached the source's
    // end.
    tail_.encoder = std::move(chunk.encoder);
}

}  // namespace gogo
