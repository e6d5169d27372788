#include "ChunkEncoder.h"

#include <algorithm>
#include <cmath>

namespace gogo {

void GainTally::add(double gainDb, std::uint64_t frames, double peak)
{
    const std::lock_guard lock(mutex_);
    gains_.push_back({gainDb, static_cast<double>(frames)});
    peak_ = std::max(peak_, peak);
}

ReplayGain GainTally::result() const
{
    const std::lock_guard lock(mutex_);
    if (gains_.empty())
        return {0, peak_};
    // The gain follows the loud 5 % of the track, so the loudest chunks
    // weigh most: -s ln(sum of w e^(-g/s) / sum of w), taken from the least gain.
    double least = gains_.front().gainDb;
    for (const Weighted &gain : gains_)
        least = std::min(least, gain.gainDb);
    double sum = 0;
    double weights = 0;
    for (const Weighted &gain : gains_) {
        sum += gain.frames * std::exp((least - gain.gainDb) / kLoudTailDb);
        weights += gain.frames;
    }
    return {least - kLoudTailDb * std::log(sum / weights), peak_};
}

ChunkEncoder::ChunkEncoder(const EncoderSettings &settings, const FileSource &source, std::uint64_t encoderStart,
                           bool withInfoTag, GainTally &gains)
    : source_(source)
    , gains_(gains)
    , measureGain_(settings.replayGain)
    , lame_(settings, source.format(), withInfoTag)
    , frameSamples_(lame_.frameSamples())
    , decoder_(source.format(), frameSamples_)
    , tagKnown_(!withInfoTag)
    , encoderStart_(encoderStart)
    , nextInput_(encoderStart)
    , nextFrame_(encoderStart)
{}

ChunkEncoder::~ChunkEncoder()
{
    if (!measureGain_ || nextInput_ == encoderStart_)
        return;
    try {
        // LAME works out its gain when it is flushed.
        if (!flushed_)
            lame_.flush();
        if (const auto gain = lame_.radioGainDb())
            gains_.add(*gain, nextInput_ - encoderStart_, peak_.peak());
    } catch (...) {
        // An encoder that cannot flush adds nothing to the estimate.
    }
}

void ChunkEncoder::encodeMore()
{
    const std::uint64_t total = source_.totalFrames().value_or(0);
    const std::uint64_t at = nextInput_ * frameSamples_;
    std::vector<Mp3Frame> frames;
    if (at < total) {
        const std::size_t want = static_cast<std::size_t>(std::min<std::uint64_t>(frameSamples_, total - at));
        const std::size_t got = source_.readAt(decoder_.raw(), at, want);
        ++nextInput_;
        const SampleBlock block = decoder_.decode(got);
        if (measureGain_)
            peak_.add(block, encodedChannels(source_.format()));
        splitter_.append(lame_.encode(block), frames);
    } else {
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
        if (made_.empty() || !tagKnown_) {
            if (flushed_ || !keepGoing())
                break;
            encodeMore();
            continue;
        }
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
                         bool withInfoTag, GainTally &gains, const ChunkEncoder::KeepGoing &keepGoing)
{
    auto encoder = std::make_unique<ChunkEncoder>(settings, source, span.encoderStart, withInfoTag, gains);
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
