#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

namespace gogo {

// A track's ReplayGain: the gain that plays it at the reference loudness,
// and its peak (full scale 1).
struct ReplayGain {
    double gainDb;
    double peak;
};

// What the info tag frame says about the audio frames that follow it: their
// count and bytes, the seek table, the music CRC.
class StreamTally {
public:
    // Counts one audio frame as written.
    void add(std::span<const unsigned char> frame);

    std::uint32_t frames() const { return frames_; }
    std::uint64_t bytes() const { return bytes_; }

    // Rewrites a LAME info tag frame ("Info" or "Xing") to describe the
    // frames counted, for `samples` per channel of `frameSamples`-long frames,
    // with the track's gain in the radio ReplayGain field where given.
    // Throws GogoError(GOGO_ERR_ENCODER) when `tag` is not such a frame.
    void writeTag(std::vector<unsigned char> &tag, std::uint64_t samples, int frameSamples,
                  std::optional<double> gainDb) const;

private:
    static constexpr std::size_t kBagSize = 400;

    std::uint32_t frames_ = 0;
    std::uint64_t bytes_ = 0;
    std::uint16_t crc_ = 0;
    // Running sums of the frames' bit rates, one per `want_` frames, thinned
    // out as the stream grows: what the seek table is drawn from.
    std::array<std::uint32_t, kBagSize> bag_{};
    std::size_t bagUsed_ = 0;
    std::uint32_t want_ = 1;
    std::uint32_t seen_ = 0;
    std::uint32_t kbpsSum_ = 0;
};

// CRC-16 (polynomial 0x8005, reflected) as the info tag uses it.
std::uint16_t tagCrc(std::span<const unsigned char> bytes, std::uint16_t crc = 0);

}  // namespace gogo
