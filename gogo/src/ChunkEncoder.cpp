/*
 * Runs one LAME encoder over the source and hands out its frames by number. While the queue made_
 * has nothing to give, encode has encodeMore feed another block of samples, or the flush once the
 * samples are used up. Input and output are counted apart, since a block need not yield exactly
 * one frame. An encoder kept in a chunk still refers to the source, which must outlive it.
 */
#include "ChunkEncoder.h"

#include <algorithm>

namespace gogo {

ChunkEncoder::ChunkEncoder(const EncoderSettings &settings, const FileSource &source, std::uint64_t encoderStart,
                           bool withInfoTag)
    : source_(source)
    , lame_(settings, source.format(), withInfoTag)
    , frameSamples_(lame_.frameSamples())
    , decoder_(source.format(), frameSamples_)
    , tagKnown_(!withInfoTag)
    , nextInput_(encoderStart)
    , nextFrame_(encoderStart)
{}

void ChunkEncoder::encodeMore()
{
    const std::uint64_t total = source_.totalFrames().value_or(0);
    const std::uint64_t at = nextInput_ * frameSamples_;
    std::vector<Mp3Frame> frames;
    if (at < total) {
        // The last block may be short: with 3000 samples and 1152 to a frame, the third starts at
        // 2304 and wants 696.
        const std::size_t want = static_cast<std::size_t>(std::min<std::uint64_t>(frameSamples_, total - at));
        const std::size_t got = source_.readAt(decoder_.raw(), at, want);
        ++nextInput_;
        splitter_.append(lame_.encode(decoder_.decode(got)), frames);
    } else {
        // A source of unknown length counts as empty here and is flushed at once.
        flushed_ = true;
        splitter_.append(lame_.flush(), frames);
    }
    std::move(frames.begin(), frames.end(), std::back_inserter(made_));
    // LAME leaves the info tag out where a frame is too small to hold it.
    if (!tagKnown_ && lame_.wroteInfoTag()) {
        tagKnown_ = true;
        if (*lame_.wroteInfoTag())
            made_.pop_front();
    }
}

std::vector<Mp3Frame> ChunkEncoder::continueTo(std::uint64_t end)
{
    return encode(0, end, [] { return true; });
}

std::vector<Mp3Frame> ChunkEncoder::encode(std::uint64_t from, std::uint64_t end, const KeepGoing &keepGoing)
{
    std::vector<Mp3Frame> frames;
    while (nextFrame_ < end) {
        // Nothing is given out until the info tag question is settled, or the tag frame would be
        // numbered as audio.
        if (made_.empty() || !tagKnown_) {
            if (flushed_ || !keepGoing())
                break;
            encodeMore();
            continue;
        }
        // Frames before `from` are dropped but still counted: started at 90, a call for 100 to 200
        // drops ten and returns 100 to 199.
        if (nextFrame_ >= from)
            frames.push_back(std::move(made_.front()));
        made_.pop_front();
        ++nextFrame_;
    }
    return frames;
}

std::vector<unsigned char> ChunkEncoder::infoTag()
{
    const auto tag = lame_.infoTag();
    return {tag.begin(), tag.end()};
}

EncodedChunk encodeChunk(const EncoderSettings &settings, const FileSource &source, const ChunkSpan &span,
                         bool withInfoTag, const ChunkEncoder::KeepGoing &keepGoing)
{
    auto encoder = std::make_unique<ChunkEncoder>(settings, source, span.encoderStart, withInfoTag);
    EncodedChunk chunk;
    chunk.firstFrame = span.keepFrom;
    chunk.frames = encoder->encode(span.keepFrom, span.keepEnd, keepGoing);
    if (withInfoTag)
        chunk.infoTag = encoder->infoTag();
    if (!encoder->finished())
        chunk.encoder = std::move(encoder);
    return chunk;
}

}  // namespace gogo
