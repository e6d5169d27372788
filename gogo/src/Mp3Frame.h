#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <stdexcept>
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

// The highest bit rate index whose rate is at most `kbps` (1 at the least).
int bitrateIndexAtMost(bool mpeg1, int kbps);

// A stream of frames that no decoder could follow: main data that its frame
// cannot reach, or frames that do not chain. Thrown where a joined stream is
// laid out or checked; the file is then encoded again by one encoder.
class StreamLayoutError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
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
// With error protection: the CRC-16 of a frame's header and side info, as a
// decoder checks it; `prefix` holds header, CRC word and side info.
std::uint16_t frameCrc(const FrameHeader &header, std::span<const unsigned char> prefix);
// Writes that CRC into the prefix after its header and side info changed.
void writeFrameCrc(const FrameHeader &header, std::span<unsigned char> prefix);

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
// True when two frames carry the same audio: the same header, side info
// (but for main_data_begin) and main data.
bool sameAudio(const Mp3Frame &a, const Mp3Frame &b);

// Follows a stream as a decoder reads it, frame by frame: each frame a whole
// layer III frame of the first one's kind, with a correct CRC where it has
// one, its main_data_begin within the reservoir the frames before leave, its
// main data within the bytes it may use. Throws StreamLayoutError.
class StreamCheck {
public:
    void add(std::span<const unsigned char> frame);

private:
    std::optional<FrameHeader> first_;
    std::uint64_t areaEnd_ = 0;  // main data area bytes of the frames so far
    std::uint64_t dataEnd_ = 0;  // where the last frame's main data ends in that area
};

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
