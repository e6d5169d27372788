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
// reservoir allows and rewrites each main_data_begin (and the CRC of a
// protected frame). A CBR frame keeps its size; a VBR frame whose data does
// not fit is given the lowest higher bit rate, up to a ceiling, that takes it.
class MainDataPacker {
public:
    using Sink = std::function<void(std::span<const unsigned char>)>;

    // Where the main data area stands between two frames.
    struct Reservoir {
        std::uint64_t areaEnd = 0;  // end of the areas of all frames so far
        std::uint64_t dataEnd = 0;  // end of the main data placed so far
    };

    enum class Fit {
        No,           // the frame's data cannot be reached at any size it may take
        Yes,          // it fits (perhaps grown)
        AsItsEncoder  // it fits with at least the reservoir its own encoder left it,
                      // and so does every later frame of that encoder
    };

    // `maxKbps`: the highest rate a frame may grow to; 0 keeps every frame's size (CBR).
    MainDataPacker(int maxKbps, Sink sink);

    Reservoir reservoir() const { return reservoir_; }
    // Lays `frame` out after `r` as add() would, without writing it, and moves `r` past it.
    Fit tryAdd(Reservoir &r, const Mp3Frame &frame) const;
    // True when `frames`, added in turn after `r`, would all fit.
    bool fitInTurn(Reservoir r, std::span<const Mp3Frame> frames) const;
    bool fitInTurn(std::span<const Mp3Frame> frames) const { return fitInTurn(reservoir_, frames); }
    // Adds a frame; frames whose bytes are final go to the sink. Throws
    // StreamLayoutError when the frame does not fit.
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

    // The bit rate index `frame` needs with `back` bytes of reservoir before
    // it; nullopt when none it may take is enough.
    std::optional<int> indexToFit(const Mp3Frame &frame, std::size_t back) const;
    void place(std::uint64_t start, const std::vector<unsigned char> &data);

    int maxKbps_;
    Sink sink_;
    std::deque<Pending> pending_;
    Reservoir reservoir_;
    std::size_t maxBack_ = 511;
    std::optional<Mp3Frame> last_;  // without its main data
};

}  // namespace gogo
