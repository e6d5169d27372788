#pragma once

#include "ChunkPlan.h"
#include "EncoderSettings.h"
#include "FileSource.h"
#include "InfoTag.h"
#include "LameSession.h"
#include "SampleDecoder.h"

#include <deque>
#include <functional>

namespace gogo {

// One LAME encoder over the source from a given frame on, giving its frames
// a stretch at a time; it goes on where it stopped, as one run would.
class ChunkEncoder final : public ChunkContinuation {
public:
    // `withInfoTag`: the encoder starts at the source's start and writes the
    // info tag frame, where LAME has room for one.
    ChunkEncoder(const EncoderSettings &settings, const FileSource &source, std::uint64_t encoderStart,
                 bool withInfoTag);
    ChunkEncoder(const ChunkEncoder &) = delete;
    ChunkEncoder &operator=(const ChunkEncoder &) = delete;

    // Asked between two frames of samples; false stops the encode early.
    using KeepGoing = std::function<bool()>;

    // The frames before `end` that have not come out yet, those before `from`
    // dropped. Stops early, with what it has, when `keepGoing` says so. Throws GogoError.
    std::vector<Mp3Frame> encode(std::uint64_t from, std::uint64_t end, const KeepGoing &keepGoing);
    std::vector<Mp3Frame> continueTo(std::uint64_t end) override;
    // True once the source's end has been encoded and flushed.
    bool finished() const { return flushed_ && made_.empty(); }
    // LAME's info tag frame (empty when it wrote none).
    std::vector<unsigned char> infoTag();

private:
    // Feeds the next frame of samples (or the flush at the end) to LAME.
    void encodeMore();

    const FileSource &source_;
    LameSession lame_;
    std::size_t frameSamples_;
    SampleDecoder decoder_;
    FrameSplitter splitter_;
    bool tagKnown_;              // whether the info tag frame, if LAME writes one, is out of made_
    std::uint64_t nextInput_;    // frame of samples read next
    std::uint64_t nextFrame_;    // number of the frame at made_'s front
    std::deque<Mp3Frame> made_;  // out of LAME, not yet given
    bool flushed_ = false;
};

// Encodes the span's frames with an encoder of its own, kept with the chunk
// unless it reached the source's end. Throws GogoError.
EncodedChunk encodeChunk(const EncoderSettings &settings, const FileSource &source, const ChunkSpan &span,
                         bool withInfoTag, const ChunkEncoder::KeepGoing &keepGoing);

}  // namespace gogo
