#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

namespace gogo {

// The fixed part of an MPEG audio layer III frame.
struct FrameHeader {
    bool mpeg1 = true;  // else MPEG-2 or 2.5: one granule, 8-bit main_data_begin
    int bitrateIndex = 0;
    int sampleRate = 0;
    bool padding = false;
    bool crc = false;
    int channels = 2;

    int kbps() const;
    std::size_t frameBytes() const;
    // Header, CRC word and side info: what precedes the frame's main data area.
    std::size_t prefixBytes() const;
    std::size_t sideInfoBytes() const;
    int granules() const { return mpeg1 ? 2 : 1; }
    // How far back main_data_begin can reach.
    std::size_t maxMainDataBegin() const { return mpeg1 ? 511 : 255; }
    // The same frame at another bit rate index; the size follows.
    void writeBitrateIndex(unsigned char *header) const;
};

// Parses 4 header bytes; nullopt when they are not a layer III frame header
// (free format included, which this library never writes).
std::optional<FrameHeader> parseFrameHeader(std::span<const unsigned char> bytes);

struct GranuleChannel {
    int part23Length = 0;  // bits of scale factors and Huffman data
    int blockType = 0;     // 0 long, 1 start, 2 short, 3 stop
};

struct SideInfo {
    int mainDataBegin = 0;
    std::array<std::array<GranuleChannel, 2>, 2> granule{};  // [granule][channel]

    // Whole bytes of main data the frame's granules take.
    std::size_t mainDataBytes(const FrameHeader &header) const;
};

// `side` starts right after the header (and CRC word).
SideInfo parseSideInfo(const FrameHeader &header, std::span<const unsigned char> side);
void writeMainDataBegin(const FrameHeader &header, unsigned char *side, int value);

// True when a granule of `next` block type may follow one of `previous`: a
// short block only after a start or short block, a long one only after a
// long or stop block.
bool blockTypesFollow(int previous, int next);

// One frame with its main data cut out of the bit reservoir.
struct Mp3Frame {
    FrameHeader header;
    SideInfo side;
    std::vector<unsigned char> prefix;    // header, CRC word, side info
    std::vector<unsigned char> mainData;  // exactly side.mainDataBytes()

    // Block types of the first and the last granule of a channel.
    int firstBlockType(int channel) const { return side.granule[0][channel].blockType; }
    int lastBlockType(int channel) const { return side.granule[header.granules() - 1][channel].blockType; }
};

// True when `next` may follow `previous` in one stream as far as the windows go.
bool framesFollow(const Mp3Frame &previous, const Mp3Frame &next);

// Cuts an MP3 stream, arriving in pieces, into frames with their main data.
class FrameSplitter {
public:
    // Appends bytes; complete frames go to `frames`. Throws
    // GogoError(GOGO_ERR_ENCODER) on bytes that are not a frame.
    void append(std::span<const unsigned char> bytes, std::vector<Mp3Frame> &frames);
    // Frames taken out so far.
    std::uint64_t count() const { return count_; }
    // True when no partial frame is left over.
    bool empty() const { return pending_.empty(); }

private:
    std::vector<unsigned char> pending_;
    std::vector<unsigned char> reservoir_;  // the last main data area bytes
    std::uint64_t count_ = 0;
};

}  // namespace gogo
