/*
 * Reads and edits layer III frame headers and side info, and uses them to cut up or check whole
 * streams. FrameSplitter takes a frame's size from its header and the start and length of its main
 * data from its side info, then copies that data out of a window of recent area bytes. StreamCheck
 * follows the same fields with running positions and copies nothing. In a protected frame the CRC
 * covers both the bit rate and main_data_begin, so it has to be written after them.
 */
#include "Mp3Frame.h"

#include "GogoError.h"
#include "gogo.h"

#include <algorithm>

namespace gogo {
namespace {

// Bit rate index 1 is element 0.
constexpr int kMpeg1Kbps[] = GOGO_MPEG1_KBPS;
constexpr int kMpeg2Kbps[] = GOGO_MPEG2_KBPS;
constexpr int kHighestBitrateIndex = 14;
constexpr int kMpeg1Rates[3] = {44100, 48000, 32000};

// Reads fields with the highest bit first. skip() does not check the end; the next take() throws
// if the position has passed it.
class BitReader {
public:
    explicit BitReader(std::span<const unsigned char> bytes) : bytes_(bytes) {}

    int take(int bits)
    {
        int value = 0;
        for (int i = 0; i < bits; ++i, ++pos_) {
            if (pos_ / 8 >= bytes_.size())
                throw GogoError(GOGO_ERR_ENCODER);
            value = (value << 1) | ((bytes_[pos_ / 8] >> (7 - pos_ % 8)) & 1);
        }
        return value;
    }
    void skip(int bits) { pos_ += static_cast<std::size_t>(bits); }

private:
    std::span<const unsigned char> bytes_;
    std::size_t pos_ = 0;
};

// The fields must be passed in stream order, skipped ones included, or all later ones shift. Both
// window branches use 22 bits, so a granule channel takes 59 bits in MPEG-1 and 63 otherwise.
GranuleChannel readGranuleChannel(BitReader &bits, bool mpeg1)
{
    GranuleChannel gc;
    gc.part23Length = bits.take(12);
    bits.skip(9 + 8);          // big_values, global_gain
    bits.skip(mpeg1 ? 4 : 9);  // scalefac_compress
    if (bits.take(1) != 0) {   // window switching
        gc.blockType = bits.take(2);
        bits.skip(1 + 2 * 5 + 3 * 3);  // mixed, table_select, subblock_gain
    } else {
        bits.skip(3 * 5 + 4 + 3);  // table_select, region counts
    }
    bits.skip(mpeg1 ? 3 : 2);  // preflag, scalefac_scale, count1table_select
    return gc;
}

}  // namespace

int bitrateIndexAtMost(bool mpeg1, int kbps)
{
    const int *table = mpeg1 ? kMpeg1Kbps : kMpeg2Kbps;
    int index = 1;
    // Element 0 belongs to index 1, so table[index] is the rate of the next index up. The loop
    // steps on while that rate is still allowed and stops at 14.
    while (index < kHighestBitrateIndex && table[index] <= kbps)
        ++index;
    return index;
}

int FrameHeader::kbps() const
{
    // Needs an index from 1 to 14, which parseFrameHeader ensures; a default header's 0 would read
    // before the table.
    return (mpeg1 ? kMpeg1Kbps : kMpeg2Kbps)[bitrateIndex - 1];
}

std::size_t FrameHeader::frameBytes() const
{
    // A frame of 1152 or 576 samples, in bytes, rounded down: 144000 * 128 / 44100 gives 417, or
    // 418 with padding.
    return static_cast<std::size_t>((mpeg1 ? 144000 : 72000) * kbps() / sampleRate + (padding ? 1 : 0));
}

std::size_t FrameHeader::sideInfoBytes() const
{
    if (mpeg1)
        return channels == 1 ? 17 : 32;
    return channels == 1 ? 9 : 17;
}

std::size_t FrameHeader::prefixBytes() const
{
    return 4 + (crc ? 2 : 0) + sideInfoBytes();
}

void FrameHeader::writeBitrateIndex(unsigned char *header) const
{
    // The low four bits hold the sample rate, padding and private bits and must survive.
    header[2] = static_cast<unsigned char>((header[2] & 0x0F) | (bitrateIndex << 4));
}

std::optional<FrameHeader> parseFrameHeader(std::span<const unsigned char> bytes)
{
    if (bytes.size() < 4 || bytes[0] != 0xFF || (bytes[1] & 0xE0) != 0xE0)
        return std::nullopt;
    const int version = (bytes[1] >> 3) & 3;  // 3 MPEG-1, 2 MPEG-2, 0 MPEG-2.5
    const int layer = (bytes[1] >> 1) & 3;    // 1 is layer III
    const int rateIndex = (bytes[2] >> 2) & 3;
    FrameHeader h;
    h.mpeg1 = version == 3;
    h.bitrateIndex = bytes[2] >> 4;
    // Indexes 0 and 15 have no table entry, and rate index 3 would read past kMpeg1Rates.
    if (version == 1 || layer != 1 || rateIndex == 3 || h.bitrateIndex == 0 || h.bitrateIndex == 15)
        return std::nullopt;
    // The lower versions halve or quarter the MPEG-1 rate: 44100 becomes 22050 or 11025.
    h.sampleRate = kMpeg1Rates[rateIndex] >> (h.mpeg1 ? 0 : version == 2 ? 1 : 2);
    h.padding = ((bytes[2] >> 1) & 1) != 0;
    // The protection bit is inverted: 0 means that a CRC word follows.
    h.crc = (bytes[1] & 1) == 0;
    h.channels = (bytes[3] >> 6) == 3 ? 1 : 2;
    return h;
}

std::size_t SideInfo::mainDataBytes(const FrameHeader &header) const
{
    std::size_t bits = 0;
    for (int gr = 0; gr < header.granules(); ++gr)
        for (int ch = 0; ch < header.channels; ++ch)
            bits += static_cast<std::size_t>(granule[gr][ch].part23Length);
    // The parts follow each other bit by bit, so only their sum is rounded up: 1000 and 1001 bits
    // take 251 bytes, not 252.
    return (bits + 7) / 8;
}

SideInfo parseSideInfo(const FrameHeader &header, std::span<const unsigned char> side)
{
    BitReader bits(side);
    SideInfo info;
    if (header.mpeg1) {
        info.mainDataBegin = bits.take(9);
        // The private bits fill the side info up to whole bytes: in MPEG-1 stereo 9 + 3 + 8 + 4 *
        // 59 is 256 bits, the 32 of sideInfoBytes().
        bits.skip(header.channels == 1 ? 5 : 3);  // private bits
        bits.skip(4 * header.channels);           // scfsi
    } else {
        info.mainDataBegin = bits.take(8);
        bits.skip(header.channels == 1 ? 1 : 2);
    }
    for (int gr = 0; gr < header.granules(); ++gr)
        for (int ch = 0; ch < header.channels; ++ch)
            info.granule[gr][ch] = readGranuleChannel(bits, header.mpeg1);
    return info;
}

void writeMainDataBegin(const FrameHeader &header, unsigned char *side, int value)
{
    if (header.mpeg1) {
        // The nine bits straddle two bytes: 301 is stored as 150 and a set top bit. The other
        // seven bits of the second byte belong to later fields and are kept. The value must not
        // exceed maxMainDataBegin().
        side[0] = static_cast<unsigned char>(value >> 1);
        side[1] = static_cast<unsigned char>((side[1] & 0x7F) | ((value & 1) << 7));
    } else {
        side[0] = static_cast<unsigned char>(value);
    }
}

std::uint16_t frameCrc(const FrameHeader &header, std::span<const unsigned char> prefix)
{
    // Polynomial 0x8005, from 0xFFFF, over header bytes 2 and 3 and the side info.
    std::uint16_t crc = 0xFFFF;
    const auto feed = [&crc](unsigned char byte) {
        for (int bit = 7; bit >= 0; --bit) {
            const bool top = ((crc >> 15) ^ (byte >> bit)) & 1;
            crc = static_cast<std::uint16_t>(crc << 1);
            if (top)
                crc ^= 0x8005;
        }
    };
    feed(prefix[2]);
    feed(prefix[3]);
    // Starts at 6 to pass over the CRC word itself, so a stale value there does not affect the
    // result.
    for (unsigned char byte : prefix.subspan(6, header.sideInfoBytes()))
        feed(byte);
    return crc;
}

void writeFrameCrc(const FrameHeader &header, std::span<unsigned char> prefix)
{
    const std::uint16_t crc = frameCrc(header, prefix);
    prefix[4] = static_cast<unsigned char>(crc >> 8);
    prefix[5] = static_cast<unsigned char>(crc);
}

bool blockTypesFollow(int previous, int next)
{
    const bool shortNext = next == 2 || next == 3;  // short or stop: continues an open short window
    const bool openBefore = previous == 1 || previous == 2;
    // Both must agree: after a start block (1) a long one (0) is refused, while after a stop block
    // (3) another start block is fine.
    return shortNext == openBefore;
}

bool framesFollow(const Mp3Frame &previous, const Mp3Frame &next)
{
    if (previous.header.channels != next.header.channels)
        return false;
    // Only the seam between the frames is tested, each channel by itself; granules within a frame
    // are not compared.
    for (int ch = 0; ch < next.header.channels; ++ch)
        if (!blockTypesFollow(previous.lastBlockType(ch), next.firstBlockType(ch)))
            return false;
    return true;
}

bool sameAudio(const Mp3Frame &a, const Mp3Frame &b)
{
    if (a.prefix.size() != b.prefix.size() || a.mainData != b.mainData)
        return false;
    // main_data_begin takes the first 9 bits of MPEG-1 side info, the first 8 of MPEG-2.
    const std::size_t side = a.prefix.size() - a.header.sideInfoBytes();
    // First byte that holds no bit of main_data_begin. The CRC word before the side info is left
    // out of the comparison because it changes with main_data_begin.
    const std::size_t whole = side + (a.header.mpeg1 ? 2 : 1);
    if (!std::equal(a.prefix.begin(), a.prefix.begin() + 4, b.prefix.begin())
        || !std::equal(a.prefix.begin() + static_cast<std::ptrdiff_t>(whole), a.prefix.end(),
                       b.prefix.begin() + static_cast<std::ptrdiff_t>(whole)))
        return false;
    // In MPEG-1 the second side info byte is shared, so its lower seven bits are compared here.
    return !a.header.mpeg1 || (a.prefix[side + 1] & 0x7F) == (b.prefix[side + 1] & 0x7F);
}

void StreamCheck::add(std::span<const unsigned char> frame)
{
    const auto header = parseFrameHeader(frame);
    if (!header || frame.size() != header->frameBytes())
        throw StreamLayoutError("not a whole frame");
    if (!first_)
        first_ = header;
    if (header->mpeg1 != first_->mpeg1 || header->sampleRate != first_->sampleRate
        || header->channels != first_->channels || header->crc != first_->crc)
        throw StreamLayoutError("a frame of another kind");
    const std::size_t prefixBytes = header->prefixBytes();
    if (header->crc && frameCrc(*header, frame.first(prefixBytes)) != (frame[4] << 8 | frame[5]))
        throw StreamLayoutError("a wrong CRC");
    const SideInfo side = parseSideInfo(*header, frame.subspan(prefixBytes - header->sideInfoBytes()));
    const std::uint64_t back = static_cast<std::uint64_t>(side.mainDataBegin);
    // The gap between the two ends is what this frame may reach back into. It cannot go negative,
    // as the check below keeps dataEnd_ from passing areaEnd_.
    if (back > std::min<std::uint64_t>(header->maxMainDataBegin(), areaEnd_ - dataEnd_))
        throw StreamLayoutError("main data before the reservoir");
    const std::size_t area = frame.size() - prefixBytes;
    if (side.mainDataBytes(*header) > back + area)
        throw StreamLayoutError("main data beyond its frame");
    // Positions count main data area bytes only, without prefixes. With areaEnd_ 1000, back 60,
    // 300 bytes of data and an area of 380, the data ends at 1240 and the area at 1380, so the
    // next frame can reach back 140 bytes.
    dataEnd_ = areaEnd_ - back + side.mainDataBytes(*header);
    areaEnd_ += area;
}

void FrameSplitter::append(std::span<const unsigned char> bytes, std::vector<Mp3Frame> &frames)
{
    pending_.insert(pending_.end(), bytes.begin(), bytes.end());
    std::size_t pos = 0;
    while (pending_.size() - pos >= 4) {
        const auto header = parseFrameHeader(std::span(pending_).subspan(pos, 4));
        // There is no search for the next sync: a tag or stray bytes between frames end the split.
        if (!header)
            throw GogoError(GOGO_ERR_ENCODER);
        const std::size_t size = header->frameBytes();
        // An incomplete frame stays in pending_ until a later call brings the rest.
        if (pending_.size() - pos < size)
            break;
        const unsigned char *frame = pending_.data() + pos;
        const std::size_t prefixBytes = header->prefixBytes();
        Mp3Frame out;
        out.header = *header;
        out.side = parseSideInfo(*header, std::span(frame + 4 + (header->crc ? 2 : 0), header->sideInfoBytes()));
        out.prefix.assign(frame, frame + prefixBytes);
        const std::size_t back = static_cast<std::size_t>(out.side.mainDataBegin);
        const std::size_t length = out.side.mainDataBytes(*header);
        // Has to come before the copy: it keeps the start within reservoir_ and the end within
        // this frame's area.
        if (back > reservoir_.size() || length > back + size - prefixBytes)
            throw GogoError(GOGO_ERR_ENCODER);
        // The main data starts `back` bytes before this frame's area and runs on into it.
        reservoir_.insert(reservoir_.end(), frame + prefixBytes, frame + size);
        const auto start = reservoir_.end() - static_cast<std::ptrdiff_t>(back + size - prefixBytes);
        out.mainData.assign(start, start + static_cast<std::ptrdiff_t>(length));
        // No later frame can point further back than this, so older bytes can go. Trimming waits
        // until the main data is copied, since that may begin in the part dropped.
        const std::size_t keep = header->maxMainDataBegin();
        if (reservoir_.size() > keep)
            reservoir_.erase(reservoir_.begin(), reservoir_.end() - static_cast<std::ptrdiff_t>(keep));
        frames.push_back(std::move(out));
        ++count_;
        pos += size;
    }
    // Consumed frames are removed once, after the loop, because pos and the frame pointer refer to
    // the unshifted buffer.
    pending_.erase(pending_.begin(), pending_.begin() + static_cast<std::ptrdiff_t>(pos));
}

}  // namespace gogo
