#include "TrackLoudness.h"

#include "ChannelMixer.h"

#include <algorithm>
#include <cmath>

namespace gogo {
namespace {

constexpr std::size_t kReadFrames = 4096;
constexpr std::uint64_t kGranule = 576;
// Past its last frame LAME's analysis counts one block more than the samples
// fill, and a little: measured against LAME 3.100 with files whose gain
// changes with one block more or less, at 8 to 48 kHz, it counts the blocks
// of the stream's frames and 225 to 251 more samples.
constexpr std::uint64_t kPastLastFrame = 232;

// LAME's sample scale, 16-bit full scale, for each type it is given.
float lameScale(LameSampleType type)
{
    switch (type) {
    case LameSampleType::Int16: return 1.0f;
    case LameSampleType::Int32: return 1.0f / 65536.0f;
    case LameSampleType::Float32:
    case LameSampleType::Float64: return 32768.0f;
    }
    return 1.0f;
}

template <typename Sample>
void spread(const SampleBlock &block, int channels, bool toMono, float scale, float *left, float *right)
{
    const auto *samples = static_cast<const Sample *>(block.samples);
    const std::size_t frames = block.frames;
    if (channels == 1) {
        for (std::size_t i = 0; i < frames; ++i)
            left[i] = static_cast<float>(samples[i]) * scale;
    } else if (toMono) {
        for (std::size_t i = 0; i < frames; ++i)
            left[i] =
                (static_cast<float>(samples[2 * i]) * scale + static_cast<float>(samples[2 * i + 1]) * scale) * 0.5f;
    } else {
        for (std::size_t i = 0; i < frames; ++i) {
            left[i] = static_cast<float>(samples[2 * i]) * scale;
            right[i] = static_cast<float>(samples[2 * i + 1]) * scale;
        }
    }
}

// The block's samples as LAME's analysis takes them, channel by channel.
void spread(const SampleBlock &block, int channels, bool toMono, float inputScale, float *left, float *right)
{
    const float scale = lameScale(block.type) * inputScale;
    switch (block.type) {
    case LameSampleType::Int16: spread<int16_t>(block, channels, toMono, scale, left, right); break;
    case LameSampleType::Int32: spread<int32_t>(block, channels, toMono, scale, left, right); break;
    case LameSampleType::Float32: spread<float>(block, channels, toMono, scale, left, right); break;
    case LameSampleType::Float64: spread<double>(block, channels, toMono, scale, left, right); break;
    }
}

}  // namespace

std::uint64_t lameAnalysedSamples(std::uint64_t samples, const StreamInfo &stream, std::size_t blockSamples)
{
    // The stream's frames: the encoder delay, the source, and padding of at
    // least a granule up to a whole frame.
    const auto frame = static_cast<std::uint64_t>(stream.frameSamples);
    const std::uint64_t delayed = static_cast<std::uint64_t>(stream.encoderDelay) + samples;
    std::uint64_t padding = frame - delayed % frame;
    if (padding < kGranule)
        padding += frame;
    return delayed + padding + kPastLastFrame + blockSamples;
}

TrackLoudness::TrackLoudness(const FileSource &source, const StreamInfo &stream, float inputScale,
                             const ChunkPlan &plan)
    : source_(source)
    , lameChannels_(encodedChannels(source.format()))
    , toMono_(lameChannels_ == 2 && stream.channels == 1)
    , scale_(inputScale)
    , analysis_(stream.sampleRate, stream.channels)
    , plan_(plan)
    , frameSamples_(static_cast<std::uint64_t>(stream.frameSamples))
    , blocks_(lameAnalysedSamples(source.totalFrames().value_or(0), stream, analysis_.blockSamples())
              / analysis_.blockSamples())
    , progress_(plan.count(), Progress::Open)
{}

std::uint64_t TrackLoudness::firstBlock(std::size_t k) const
{
    if (k >= plan_.count())
        return blocks_;
    // The first block that starts at or after the chunk's first frame.
    const std::uint64_t window = analysis_.blockSamples();
    return std::min(blocks_, (plan_.boundary(k) * frameSamples_ + window - 1) / window);
}

std::optional<LoudnessHistogram> TrackLoudness::histogramOf(std::size_t k, const KeepGoing &keepGoing,
                                                            PeakMeter &peak) const
{
    const std::uint64_t total = source_.totalFrames().value_or(0);
    SampleDecoder decoder(source_.format(), kReadFrames);
    const auto feed = [&](std::uint64_t first, std::size_t count, float *left, float *right) {
        if (!keepGoing())
            return false;
        for (std::size_t done = 0; done < count;) {
            const std::size_t want = first + done < total ? static_cast<std::size_t>(
                                         std::min<std::uint64_t>({kReadFrames, count - done, total - first - done}))
                                                          : 0;
            // Past the source, the zeros of LAME's flush.
            const std::size_t got = want ? source_.readAt(decoder.raw(), first + done, want) : 0;
            if (got == 0) {
                std::fill(left + done, left + count, 0.0f);
                if (right)
                    std::fill(right + done, right + count, 0.0f);
                break;
            }
            const SampleBlock block = decoder.decode(got);
            peak.add(block, lameChannels_);
            spread(block, lameChannels_, toMono_, scale_, left + done, right ? right + done : nullptr);
            done += got;
        }
        return true;
    };
    // The last chunk also reads the source's last samples, which no whole block may hold, for the peak.
    const std::uint64_t readTo = k + 1 == plan_.count() ? total : 0;
    return analysis_.measure(feed, firstBlock(k), firstBlock(k + 1), readTo);
}

void TrackLoudness::measure(std::size_t k, const KeepGoing &keepGoing)
{
    {
        const std::lock_guard lock(mutex_);
        if (progress_.at(k) != Progress::Open)
            return;
        progress_[k] = Progress::Measuring;
    }
    PeakMeter peak;
    std::optional<LoudnessHistogram> histogram;
    try {
        histogram = histogramOf(k, keepGoing, peak);
    } catch (...) {
        const std::lock_guard lock(mutex_);
        progress_[k] = Progress::Open;
        changed_.notify_all();
        throw;
    }
    const std::lock_guard lock(mutex_);
    if (histogram) {
        histogram_.add(*histogram);
        peak_ = std::max(peak_, peak.peak());
    }
    progress_[k] = histogram ? Progress::Done : Progress::Open;
    changed_.notify_all();
}

ReplayGain TrackLoudness::result()
{
    for (;;) {
        std::size_t open = 0;
        {
            std::unique_lock lock(mutex_);
            const auto first = [&](Progress wanted) {
                return static_cast<std::size_t>(std::find(progress_.begin(), progress_.end(), wanted)
                                                - progress_.begin());
            };
            // A chunk another thread measures is waited for; one it gave up is measured here.
            changed_.wait(lock, [&] {
                return first(Progress::Open) < progress_.size() || first(Progress::Measuring) == progress_.size();
            });
            open = first(Progress::Open);
            if (open == progress_.size())
                break;
        }
        measure(open, [] { return true; });
    }
    const std::lock_guard lock(mutex_);
    // LAME gives its gain in tenths of a dB; one encoder writes exactly that.
    const double gain = histogram_.gainDb().value_or(0);
    return {std::floor(gain * 10 + 0.5) / 10, peak_};
}

}  // namespace gogo
