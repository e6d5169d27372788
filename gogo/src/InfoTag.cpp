/*
 * Gathers figures about an MP3 stream frame by frame and writes them into the info tag frame that
 * precedes it. Every audio frame must be added in stream order, since the CRC and the running bit
 * rate sums depend on it. Writing the tag only reads the tally and patches fields in a frame LAME
 * has laid out.
 */
#include "InfoTag.h"

#include "GogoError.h"
#include "Mp3Frame.h"
#include "gogo.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace gogo {
namespace {

constexpr std::size_t kTocEntries = 100;
// Offsets from the "Info"/"Xing" marker.
constexpr std::size_t kFramesField = 8;
constexpr std::size_t kBytesField = 12;
constexpr std::size_t kTocField = 16;
constexpr std::size_t kRadioGainField = 135;
constexpr std::size_t kDelayField = 141;
constexpr std::size_t kMusicLengthField = 148;
constexpr std::size_t kMusicCrcField = 152;
constexpr std::size_t kTagCrcField = 154;

// Bits above the given width are dropped.
void putBigEndian(unsigned char *at, std::uint64_t value, int bytes)
{
    for (int i = 0; i < bytes; ++i)
        at[i] = static_cast<unsigned char>(value >> (8 * (bytes - 1 - i)));
}

// The music CRC runs over every byte of the stream on the thread that joins
// it: a byte at a time, not a bit at a time.
constexpr std::array<std::uint16_t, 256> crcTable()
{
    std::array<std::uint16_t, 256> table{};
    for (unsigned byte = 0; byte < table.size(); ++byte) {
        // Each entry is the CRC of one byte value, taken low bit first; 0xA001 is 0x8005 with its
        // bits reversed.
        unsigned crc = byte;
        for (int bit = 0; bit < 8; ++bit)
            crc = (crc & 1) ? (crc >> 1) ^ 0xA001 : crc >> 1;
        table[byte] = static_cast<std::uint16_t>(crc);
    }
    return table;
}

constexpr std::array<std::uint16_t, 256> kCrcTable = crcTable();

// LAME's radio gain field: name "radio" (1), originator "automatic" (3),
// sign and tenths of a dB.
std::uint16_t radioGainField(double gainDb)
{
    constexpr long kMaxTenths = 0x1FF;
    // Rounds to the nearest tenth and keeps the magnitude within nine bits: -6.54 dB gives -65,
    // stored as 0x2E41 with name, originator and sign.
    const long tenths = std::clamp(static_cast<long>(std::floor(gainDb * 10 + 0.5)), -kMaxTenths, kMaxTenths);
    return static_cast<std::uint16_t>(1 << 13 | 3 << 10 | (tenths < 0 ? 1 << 9 : 0) | std::labs(tenths));
}

}  // namespace

// Passing the previous result as `crc` continues the sum, which is how add() carries it across
// frames.
std::uint16_t tagCrc(std::span<const unsigned char> bytes, std::uint16_t crc)
{
    for (unsigned char byte : bytes)
        crc = static_cast<std::uint16_t>((crc >> 8) ^ kCrcTable[(crc ^ byte) & 0xFF]);
    return crc;
}

void StreamTally::add(std::span<const unsigned char> frame)
{
    const auto header = parseFrameHeader(frame);
    if (!header)
        throw GogoError(GOGO_ERR_ENCODER);
    ++frames_;
    bytes_ += frame.size();
    crc_ = tagCrc(frame, crc_);
    kbpsSum_ += static_cast<std::uint32_t>(header->kbps());
    if (++seen_ < want_)
        return;
    if (bagUsed_ < kBagSize) {
        bag_[bagUsed_++] = kbpsSum_;
        seen_ = 0;
    }
    // A full bag keeps every second sum. After the first 400 frames, entry 0 holds the sum through
    // frame 2 and entry 199 that through frame 400; from then on one sum is stored per two frames.
    if (bagUsed_ == kBagSize) {
        for (std::size_t i = 1; i < kBagSize; i += 2)
            bag_[i / 2] = bag_[i];
        want_ *= 2;
        bagUsed_ /= 2;
    }
}

void StreamTally::writeTag(std::vector<unsigned char> &tag, std::uint64_t samples, int frameSamples,
                           std::optional<double> gainDb) const
{
    const auto header = parseFrameHeader(tag);
    // The tag CRC is the last field written, so room for its two bytes means room for all the
    // others.
    if (!header || tag.size() < header->prefixBytes() + kTagCrcField + 2)
        throw GogoError(GOGO_ERR_ENCODER);
    unsigned char *marker = tag.data() + header->prefixBytes();
    if (std::memcmp(marker, "Info", 4) != 0 && std::memcmp(marker, "Xing", 4) != 0)
        throw GogoError(GOGO_ERR_ENCODER);
    // The byte total includes the tag frame itself, while the frame count covers audio frames
    // only.
    const std::uint64_t total = bytes_ + tag.size();
    putBigEndian(marker + kFramesField, frames_, 4);
    putBigEndian(marker + kBytesField, total, 4);

    unsigned char *toc = marker + kTocField;
    toc[0] = 0;
    for (std::size_t i = 1; i < kTocEntries; ++i) {
        // Float as the reader's tables were made, so that one stream gives one table.
        const float share = static_cast<float>(i) / static_cast<float>(kTocEntries);
        const auto used = static_cast<std::uint64_t>(std::floor(share * static_cast<float>(bagUsed_)));
        const std::size_t index =
            bagUsed_ == 0 ? 0 : static_cast<std::size_t>(std::min<std::uint64_t>(used, bagUsed_ - 1));
        const float act = static_cast<float>(bag_[index]);
        const float sum = static_cast<float>(kbpsSum_);
        // Each point is the share of the bit rate sum reached, scaled to 256. For 100 frames of
        // equal rate, point 50 reads entry 50, the sum of 51 frames, and gives 130.
        const int point = sum > 0 ? static_cast<int>(256. * act / sum) : 0;
        toc[i] = static_cast<unsigned char>(std::min(point, 255));
    }

    // Encoder delay (kept) and padding: what lies beyond the samples in the last frame.
    unsigned char *delayField = marker + kDelayField;
    // Delay and padding are 12 bits each and share the middle byte, so its upper half must survive
    // the write below.
    const std::uint64_t delay = (static_cast<std::uint64_t>(delayField[0]) << 4) | (delayField[1] >> 4);
    const std::uint64_t covered = static_cast<std::uint64_t>(frames_) * static_cast<std::uint64_t>(frameSamples);
    // Ten frames of 1152 cover 11520 samples; with a delay of 576 and 10000 samples, 944 are
    // padding. The result stays within 0 and 0xFFF.
    const std::uint64_t padding =
        std::min<std::uint64_t>(covered > delay + samples ? covered - delay - samples : 0, 0xFFF);
    delayField[1] = static_cast<unsigned char>((delayField[1] & 0xF0) | (padding >> 8));
    delayField[2] = static_cast<unsigned char>(padding);

    if (gainDb)
        putBigEndian(marker + kRadioGainField, radioGainField(*gainDb), 2);
    putBigEndian(marker + kMusicLengthField, total, 4);
    putBigEndian(marker + kMusicCrcField, crc_, 2);
    const std::size_t crcAt = header->prefixBytes() + kTagCrcField;
    // Must come last, as it covers every tag byte before it, including the fields just written.
    putBigEndian(tag.data() + crcAt, tagCrc(std::span(tag).first(crcAt)), 2);
}

}  // namespace gogo
