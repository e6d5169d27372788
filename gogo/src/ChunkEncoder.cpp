#include "ChunkEncoder.h"

#include "LameSession.h"
#include "SampleDecoder.h"

#include <algorithm>

namespace gogo {

EncodedChunk encodeChunk(const EncoderSettings &settings, const FileSource &source, const ChunkSpan &span,
                         bool withInfoTag, const std::atomic<bool> &abort)
{
    LameSession lame(settings, source.format(), withInfoTag);
    const std::size_t frameSamples = lame.frameSamples();
    SampleDecoder decoder(source.format(), frameSamples);
    FrameSplitter splitter;
    EncodedChunk chunk;
    chunk.firstFrame = span.keepFrom;
    std::vector<Mp3Frame> made;
    // The info tag frame comes first and is no audio frame.
    const std::uint64_t skipped = withInfoTag ? 1 : 0;
    const auto keep = [&](std::span<const unsigned char> mp3) {
        const std::uint64_t before = splitter.count();
        splitter.append(mp3, made);
        for (std::size_t i = 0; i < made.size(); ++i) {
            const std::uint64_t index = before + i;
            if (index < skipped)
                continue;
            const std::uint64_t frame = span.encoderStart + index - skipped;
            if (frame >= span.keepFrom && frame < span.keepEnd)
                chunk.frames.push_back(std::move(made[i]));
        }
        made.clear();
    };

    const std::uint64_t total = source.totalFrames().value_or(0);
    const std::uint64_t inputEnd = span.keepEnd == ChunkSpan::kToEnd
                                       ? total
                                       : std::min(total, (span.keepEnd + ChunkPlan::kTailMargin) * frameSamples);
    for (std::uint64_t at = span.encoderStart * frameSamples; at < inputEnd; at += frameSamples) {
        if (abort.load(std::memory_order_relaxed))
            return chunk;
        const std::size_t want = static_cast<std::size_t>(std::min<std::uint64_t>(frameSamples, inputEnd - at));
        const std::size_t got = source.readAt(decoder.raw(), at, want);
        keep(lame.encode(decoder.decode(got)));
    }
    keep(lame.flush());
    if (withInfoTag) {
        const auto tag = lame.infoTag();
        chunk.infoTag.assign(tag.begin(), tag.end());
    }
    return chunk;
}

}  // namespace gogo
