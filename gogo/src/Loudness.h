#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

namespace gogo {

// How loud 50 ms blocks of a track are, as ReplayGain counts them: a block's
// mean square after the equal-loudness filter, in steps of 0.01 dB. The
// histograms of any split of a track into whole blocks add up to the track's.
class LoudnessHistogram {
public:
    LoudnessHistogram();

    // One block's mean square over its channels (16-bit full scale).
    void add(double meanSquare);
    void add(const LoudnessHistogram &other);
    std::uint64_t blocks() const { return blocks_; }
    bool operator==(const LoudnessHistogram &other) const = default;
    // The track's gain in dB: what brings the loudness that 5 % of its blocks
    // reach to the reference. Nullopt without a single block.
    std::optional<double> gainDb() const;

private:
    std::vector<std::uint32_t> counts_;
    std::uint64_t blocks_ = 0;
};

// The ReplayGain analysis of a stretch of a track at one of the MPEG sample
// rates. Blocks lie on the track's grid: block b holds samples
// [b x blockSamples, (b + 1) x blockSamples). Each stretch is filtered from
// a run-in before its first block, long enough for the filters to forget
// their start, so any split of a track gives the blocks one pass over it
// would, to the last bit or so near it.
class LoudnessAnalysis {
public:
    // Fills `left` and `right` with `count` samples per channel from sample
    // `first` on (16-bit full scale); `right` is null for one channel. Never
    // asked for samples before the track's start, which are zeros. False
    // stops the analysis.
    using Feed = std::function<bool(std::uint64_t first, std::size_t count, float *left, float *right)>;

    // False for a rate without equal-loudness filter coefficients.
    static bool supports(int sampleRate);
    // `channels`: 1 or 2.
    LoudnessAnalysis(int sampleRate, int channels);

    std::size_t blockSamples() const { return blockSamples_; }
    // The histogram of blocks [firstBlock, endBlock); nullopt when `feed`
    // stopped it. Also reads the samples up to `readTo` (beyond the last
    // block) so that `feed` sees them.
    std::optional<LoudnessHistogram> measure(const Feed &feed, std::uint64_t firstBlock, std::uint64_t endBlock,
                                             std::uint64_t readTo = 0) const;

private:
    int rateIndex_;
    int channels_;
    std::size_t blockSamples_;
    std::size_t runIn_;
};

}  // namespace gogo
