/*
 * Reads a WAV stream's RIFF header, then its chunks, until the format and the place of the samples
 * are known. The stream only moves forward, through read and skip, and ChunkWalk counts the bytes
 * so that it can report offsets from the start of the stream. Problems leave as a RiffError
 * carrying a Reason. With a visitor, the walk goes on past the samples where the stream can come
 * back, and there a damaged tail ends it quietly instead of failing.
 */
#include "RiffWalker.h"

#include "FileDescriptor.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <sys/stat.h>

namespace platform {
namespace {

using Reason = RiffError::Reason;

constexpr std::uint16_t kFormatPcm = 0x0001;
constexpr std::uint16_t kFormatFloat = 0x0003;
constexpr std::uint16_t kFormatExtensible = 0xFFFE;
constexpr std::size_t kChunkHeaderSize = 8;
constexpr std::size_t kPlainFmtSize = 16;
constexpr std::size_t kExtensibleFmtSize = 40;
constexpr std::uint16_t kExtensibleExtraSize = 22;
constexpr std::uint32_t kUnknownSize = 0xFFFFFFFF;
// The sub-format GUID after its leading 16-bit format tag.
constexpr std::array<unsigned char, 14> kSubFormatTail = {0x00, 0x00, 0x00, 0x00, 0x10, 0x00, 0x80,
                                                          0x00, 0x00, 0xAA, 0x00, 0x38, 0x9B, 0x71};

std::uint16_t le16(const unsigned char *p)
{
    return static_cast<std::uint16_t>(p[0] | (p[1] << 8));
}

std::uint32_t le32(const unsigned char *p)
{
    return static_cast<std::uint32_t>(p[0]) | (static_cast<std::uint32_t>(p[1]) << 8)
           | (static_cast<std::uint32_t>(p[2]) << 16) | (static_cast<std::uint32_t>(p[3]) << 24);
}

[[noreturn]] void fail(Reason reason)
{
    throw RiffError(reason);
}

// Returns the tag that decides the encoding. For the extensible form, the real tag is the first
// two bytes of the GUID at offset 24; the other 14 bytes, 26 to 39, must match the fixed tail,
// which is why 40 bytes are needed.
std::uint16_t effectiveFormatTag(const unsigned char *fmt, std::size_t size)
{
    const std::uint16_t tag = le16(fmt);
    if (tag != kFormatExtensible)
        return tag;
    if (size < kExtensibleFmtSize || le16(fmt + 16) < kExtensibleExtraSize)
        fail(Reason::FormatTooShort);
    const unsigned char *guid = fmt + 24;
    if (!std::equal(kSubFormatTail.begin(), kSubFormatTail.end(), guid + 2))
        fail(Reason::UnsupportedEncoding);
    return le16(guid);
}

bool supportedDepth(bool isFloat, int bits)
{
    return isFloat ? (bits == 32 || bits == 64) : (bits == 8 || bits == 16 || bits == 24 || bits == 32);
}

PcmFormat parseFmt(const unsigned char *fmt, std::size_t size)
{
    if (size < kPlainFmtSize)
        fail(Reason::FormatTooShort);
    const std::uint16_t tag = effectiveFormatTag(fmt, size);
    if (tag != kFormatPcm && tag != kFormatFloat)
        fail(Reason::UnsupportedEncoding);

    PcmFormat format;
    format.isFloat = tag == kFormatFloat;
    format.channels = le16(fmt + 2);
    // The file holds 32 unsigned bits. Capping at 0x7FFFFFFF keeps a rate such as 0x80000000 from
    // turning negative in an int.
    format.sampleRate = static_cast<int>(std::min<std::uint32_t>(le32(fmt + 4), 0x7FFFFFFF));
    format.bitsPerSample = le16(fmt + 14);
    if (le16(fmt) == kFormatExtensible)
        format.channelMask = le32(fmt + 20);
    const std::uint32_t byteRate = le32(fmt + 8);
    const std::uint16_t blockAlign = le16(fmt + 12);

    if (format.channels < 1 || format.channels > kMaxWavChannels || format.sampleRate <= 0
        || !supportedDepth(format.isFloat, format.bitsPerSample))
        fail(Reason::UnsupportedLayout);
    // Both sizes follow from the other fields: 16-bit stereo at 44100 Hz needs a block align of 4
    // and a byte rate of 176400. The product is taken in 64 bits, so a huge rate cannot wrap round
    // to a matching value.
    if (blockAlign != format.blockAlign()
        || byteRate != static_cast<std::uint64_t>(blockAlign) * static_cast<std::uint64_t>(format.sampleRate))
        fail(Reason::InconsistentSizes);
    return format;
}

// Four printable ASCII characters, as every chunk id is; what follows the
// samples in some files is not a chunk at all (zeros, garbage).
bool isChunkId(const unsigned char *id)
{
    return std::all_of(id, id + 4, [](unsigned char c) { return c >= 0x20 && c < 0x7F; });
}

// Reads until `size` bytes are in or the stream ends.
std::size_t readFully(ByteStream &stream, unsigned char *buffer, std::size_t size)
{
    std::size_t done = 0;
    while (done < size) {
        const std::size_t n = stream.read(buffer + done, size - done);
        if (n == 0)
            break;
        done += n;
    }
    return done;
}

// Walks chunk by chunk, keeping count of the bytes taken from the stream.
// With a visitor, a stream that can come back is walked to its end.
class ChunkWalk {
public:
    // The stream must already stand behind the 12 bytes of RIFF header, because position_ starts
    // its count there.
    ChunkWalk(ByteStream &stream, const RiffChunkVisitor *visitor) : stream_(stream), visitor_(visitor) {}

    WavHeader run()
    {
        unsigned char header[kChunkHeaderSize];
        for (std::size_t chunks = 0;; ++chunks) {
            const std::size_t got = take(header, sizeof header);
            // Past the samples, anything but a whole chunk header ends the walk.
            if (got == 0 || (found_ && (got < sizeof header || !isChunkId(header))))
                break;
            if (got < sizeof header)
                fail(Reason::Truncated);
            // Bounds the walk: the header after kMaxChunks whole chunks is refused, so a stream of
            // endless tiny chunks cannot keep it busy.
            if (chunks == kMaxChunks)
                fail(Reason::TooManyChunks);
            const std::uint32_t size = le32(header + 4);
            // Only the first "fmt " and the first "data" count. Later ones fall through to the
            // last branch and are passed over like any other chunk.
            if (std::memcmp(header, "fmt ", 4) == 0 && !format_) {
                format_ = readFmt(size);
                // With the samples already passed, the format completes the header. The stream
                // then stands behind the format chunk, so the samples have to be reached through
                // dataOffset.
                if (earlyData_ && found({*format_, earlyData_->dataOffset, earlyData_->dataBytes}))
                    return *found_;
            } else if (std::memcmp(header, "data", 4) == 0 && !found_ && !earlyData_) {
                if (format_) {
                    // An unknown data size also ends the walk, since the next chunk cannot be
                    // located. On this return the stream stands on the first sample byte.
                    if (found({*format_, position_, declared(size)}) || !found_->dataBytes)
                        return *found_;
                } else if (!stream_.canComeBack()) {
                    // The samples would have to be passed over to reach the format, and this
                    // stream could not return to them.
                    fail(Reason::DataBeforeFormat);
                } else {
                    // The format member stays a placeholder until "fmt " turns up; only the offset
                    // and size are used later.
                    earlyData_ = WavHeader{{}, position_, declared(size)};
                }
                if (!pass(paddedSize(size)))
                    break;
            } else {
                // Taken before pass moves position_, so the visitor gets where the body starts.
                const std::uint64_t body = position_;
                if (!pass(paddedSize(size)))
                    break;
                // Called only once the chunk has been passed whole, and with its declared size,
                // without the pad byte.
                if (visitor_)
                    (*visitor_)({{char(header[0]), char(header[1]), char(header[2]), char(header[3])}, body, size});
            }
        }
        if (found_)
            return *found_;
        // Samples held in earlyData_ without a format end here as NoFormat.
        fail(format_ ? Reason::NoData : Reason::NoFormat);
    }

private:
    // Keeps the header; true when the walk ends with it.
    bool found(const WavHeader &header)
    {
        found_ = header;
        return !visitor_ || !stream_.canComeBack();
    }

    std::size_t take(unsigned char *buffer, std::size_t size)
    {
        const std::size_t got = readFully(stream_, buffer, size);
        position_ += got;
        return got;
    }

    // Chunks are aligned to two bytes: a size of 5 takes up 6. Widening first lets 0xFFFFFFFF
    // become 0x100000000 instead of 0.
    static std::uint64_t paddedSize(std::uint32_t size) { return std::uint64_t{size} + (size & 1); }
    static std::optional<std::uint64_t> declared(std::uint32_t size)
    {
        if (size == kUnknownSize)
            return std::nullopt;
        return size;
    }

    PcmFormat readFmt(std::uint32_t size)
    {
        unsigned char fmt[kExtensibleFmtSize] = {};
        // Reads at most the 40 bytes the parser looks at; the rest of a longer chunk and its pad
        // byte are passed over below. For a size of 17, that is 17 read and 1 passed.
        const std::size_t wanted = std::min<std::size_t>(size, sizeof fmt);
        if (take(fmt, wanted) < wanted)
            fail(Reason::Truncated);
        const PcmFormat format = parseFmt(fmt, wanted);
        // The result can be ignored: found_ is never set before the format is known, so a stream
        // that ends here makes pass throw.
        pass(paddedSize(size) - wanted);
        return format;
    }

    // False when the stream ends first: past the samples that ends the walk.
    bool pass(std::uint64_t size)
    {
        const std::uint64_t passed = stream_.skip(size);
        position_ += passed;
        if (passed < size && !found_)
            fail(Reason::Truncated);
        return passed == size;
    }

    ByteStream &stream_;
    const RiffChunkVisitor *visitor_;
    std::uint64_t position_ = kRiffHeaderSize;
    std::optional<PcmFormat> format_;
    std::optional<WavHeader> earlyData_;
    std::optional<WavHeader> found_;
};

}  // namespace

// Fallback that skips by reading into a scratch buffer. It returns less than asked only when the
// stream ends first.
std::uint64_t ByteStream::skip(std::uint64_t size)
{
    unsigned char discard[4096];
    std::uint64_t done = 0;
    while (done < size) {
        const std::size_t n =
            read(discard, static_cast<std::size_t>(std::min<std::uint64_t>(size - done, sizeof discard)));
        if (n == 0)
            break;
        done += n;
    }
    return done;
}

FileByteStream::FileByteStream(int fd) : fd_(fd)
{
    struct stat info {};
    if (::fstat(fd, &info) != 0)
        fail(Reason::ReadFailed);
    size_ = static_cast<std::uint64_t>(info.st_size);
}

std::size_t FileByteStream::read(void *buffer, std::size_t size)
{
    // Reads at an explicit offset, so the descriptor's own file position is neither used nor
    // moved.
    const long long n = readFullyAt(fd_, buffer, size, position_);
    if (n < 0)
        fail(Reason::ReadFailed);
    position_ += static_cast<std::uint64_t>(n);
    return static_cast<std::size_t>(n);
}

std::uint64_t FileByteStream::skip(std::uint64_t size)
{
    // Stops at the size taken in the constructor: at position 900 of 1000, skipping 200 passes
    // 100. The inner min keeps the subtraction from wrapping if reads went beyond that size, as
    // they can when the file grows.
    const std::uint64_t passed = std::min(size, size_ - std::min(position_, size_));
    position_ += passed;
    return passed;
}

const char *RiffError::what() const noexcept
{
    switch (reason_) {
    case Reason::NotRiffWave: return "not a RIFF WAVE stream";
    case Reason::Truncated: return "the WAV ends before its samples";
    case Reason::NoFormat: return "the WAV has no format chunk";
    case Reason::NoData: return "the WAV has no data chunk";
    case Reason::DataBeforeFormat: return "the WAV data comes before its format";
    case Reason::FormatTooShort: return "the WAV format chunk is too short";
    case Reason::UnsupportedEncoding: return "the WAV samples are neither integer PCM nor IEEE float";
    case Reason::UnsupportedLayout: return "the WAV channel count, sample rate or bit depth is not supported";
    case Reason::InconsistentSizes: return "the WAV block align or byte rate does not match its format";
    case Reason::ReadFailed: return "the WAV could not be read";
    case Reason::TooManyChunks: return "the WAV has too many chunks before its data";
    }
    return "not a usable WAV";
}

// Bytes 4 to 7, the RIFF size, are not looked at, so a wrong or unset length there does not
// matter.
bool isRiffWave(std::span<const unsigned char, kRiffHeaderSize> header)
{
    return std::memcmp(header.data(), "RIFF", 4) == 0 && std::memcmp(header.data() + 8, "WAVE", 4) == 0;
}

namespace {

WavHeader readHeaderAndWalk(ByteStream &stream, const RiffChunkVisitor *visitor)
{
    std::array<unsigned char, kRiffHeaderSize> header{};
    if (readFully(stream, header.data(), header.size()) < header.size())
        fail(Reason::Truncated);
    if (!isRiffWave(header))
        fail(Reason::NotRiffWave);
    return ChunkWalk(stream, visitor).run();
}

}  // namespace

WavHeader readWavHeader(ByteStream &stream)
{
    return readHeaderAndWalk(stream, nullptr);
}

WavHeader readWavHeader(ByteStream &stream, const RiffChunkVisitor &visitor)
{
    return readHeaderAndWalk(stream, &visitor);
}

// For callers that have already taken the RIFF header off the stream; starting at the very first
// byte would read "RIFF" as a chunk id.
WavHeader walkWavChunks(ByteStream &stream)
{
    return ChunkWalk(stream, nullptr).run();
}

}  // namespace platform
