#pragma once

#include "Mp3Frame.h"

#include <cstdint>
#include <deque>
#include <functional>
#include <optional>
#include <span>
#include <vector>

namespace gogo {

// Lays the main data of a sequence of frames out again as early as the bit
// reservoir allows and rewrites each main_data_begin. A CBR frame keeps its
// size; a VBR frame whose data does not fit is given a higher bit rate.
class MainDataPacker {
public:
    using Sink = std::function<void(std::span<const unsigned char>)>;

    // `variableSize`: frames may grow (VBR).
    MainDataPacker(bool variableSize, Sink sink);

    // True when `frame` fits after the frames added so far at its size.
    bool fits(const Mp3Frame &frame) const;
    // True when `frames`, added in turn after those so far, would each fit at
    // its size. Once the reservoir left for one reaches what its own encoder
    // had left (its main_data_begin), the rest fit as they did there.
    bool fitInTurn(std::span<const Mp3Frame> frames) const;
    // Adds a frame; frames whose bytes are final go to the sink. Throws
    // GogoError(GOGO_ERR_ENCODER) when a fixed-size frame does not fit.
    void add(Mp3Frame frame);
    // Writes out what is left (the last frames' areas filled up with zeros).
    void finish();

    const Mp3Frame *last() const { return last_ ? &*last_ : nullptr; }

private:
    struct Pending {
        std::vector<unsigned char> bytes;
        std::size_t prefixBytes;
        std::uint64_t areaStart;  // in main data area coordinates
    };

    // Bytes of main data area free before the next frame, as far back as it may reach.
    std::size_t backlog() const;
    void place(std::uint64_t start, const std::vector<unsigned char> &data);

    bool variableSize_;
    Sink sink_;
    std::deque<Pending> pending_;
    std::uint64_t areaEnd_ = 0;  // end of the areas of all frames added
    std::uint64_t dataEnd_ = 0;  // end of the main data placed so far
    std::size_t maxBack_ = 511;
    std::optional<Mp3Frame> last_;  // without its main data
};

}  // namespace gogo
