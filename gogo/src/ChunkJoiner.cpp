#include "ChunkJoiner.h"

#include <iterator>
#include <span>

namespace gogo {

ChunkJoiner::ChunkJoiner(const ChunkPlan &plan, bool growable, MainDataPacker &packer, Reencode reencode)
    : plan_(plan)
    , growable_(growable)
    , packer_(packer)
    , reencode_(std::move(reencode))
{}

void ChunkJoiner::add(std::size_t k, EncodedChunk chunk)
{
    const std::size_t from = k == 0 ? 0 : join(chunk, k);
    const std::uint64_t end = k + 1 < plan_.count() ? plan_.boundary(k + 1) : ChunkSpan::kToEnd;
    std::size_t i = from;
    for (; i < chunk.frames.size() && chunk.firstFrame + i < end; ++i)
        packer_.add(std::move(chunk.frames[i]));
    tail_.firstFrame = chunk.firstFrame + i;
    tail_.frames.assign(std::make_move_iterator(chunk.frames.begin() + static_cast<std::ptrdiff_t>(i)),
                        std::make_move_iterator(chunk.frames.end()));
}

std::size_t ChunkJoiner::join(EncodedChunk &next, std::size_t k)
{
    std::uint64_t frame = tail_.firstFrame;
    for (Mp3Frame &held : tail_.frames) {
        const std::size_t at = static_cast<std::size_t>(frame - next.firstFrame);
        if (at < next.frames.size() && framesFollow(*packer_.last(), next.frames[at])
            && (growable_ || packer_.fitInTurn(std::span(next.frames).subspan(at)))) {
            tail_.frames.clear();
            tailEncoderStart_ = plan_.span(k).encoderStart;
            return at;
        }
        packer_.add(std::move(held));
        ++frame;
    }
    // LAME gives the same frames for the same samples: started where the
    // frames before were started, an encoder continues them seamlessly.
    ChunkSpan span = plan_.span(k);
    span.encoderStart = tailEncoderStart_;
    span.keepFrom = frame;
    tail_.frames.clear();
    next = reencode_(span);
    ++reencoded_;
    return 0;
}

}  // namespace gogo
