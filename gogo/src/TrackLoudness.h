#pragma once

#include "ChunkPlan.h"
#include "FileSource.h"
#include "InfoTag.h"
#include "LameSession.h"
#include "Loudness.h"
#include "SampleDecoder.h"

#include <condition_variable>
#include <functional>
#include <mutex>
#include <vector>

namespace gogo {

// The ReplayGain of a file whose chunks are encoded apart, as one LAME
// encoder would measure it over the whole file: every chunk measures the
// loudness blocks that start in its part of the file, on the samples LAME
// analyses, and the blocks of all chunks add up to the file's.
class TrackLoudness {
public:
    // `stream` and `inputScale`: what LAME makes of the source (LameSession).
    TrackLoudness(const FileSource &source, const StreamInfo &stream, float inputScale, const ChunkPlan &plan);

    using KeepGoing = std::function<bool()>;
    // Measures chunk k's blocks, unless another thread has or does; safe from
    // several threads. Stops early, measuring nothing, when `keepGoing` says
    // so. Throws GogoError where the source cannot be read.
    void measure(std::size_t k, const KeepGoing &keepGoing);
    // Measures on this thread every chunk left and gives the file's gain and
    // peak; the gain is in LAME's steps of 0.1 dB.
    ReplayGain result();

private:
    enum class Progress { Open, Measuring, Done };

    std::uint64_t firstBlock(std::size_t k) const;
    std::optional<LoudnessHistogram> histogramOf(std::size_t k, const KeepGoing &keepGoing, PeakMeter &peak) const;

    const FileSource &source_;
    int lameChannels_;  // what LAME is given
    bool toMono_;       // LAME mixes its two channels down before it analyses them
    float scale_;       // from LAME's input to what it analyses
    LoudnessAnalysis analysis_;
    const ChunkPlan &plan_;
    std::uint64_t frameSamples_;
    std::uint64_t blocks_;  // of the whole analysis

    std::mutex mutex_;
    std::condition_variable changed_;
    std::vector<Progress> progress_;
    LoudnessHistogram histogram_;
    double peak_ = 0;
};

// How many samples of a source of `samples` LAME's analysis cuts into
// blocks: the source's, then zeros.
std::uint64_t lameAnalysedSamples(std::uint64_t samples, const StreamInfo &stream, std::size_t blockSamples);

}  // namespace gogo
