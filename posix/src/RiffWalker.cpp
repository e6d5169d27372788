/*
 * Turns the opening bytes and chunks of a WAV into a WavHeader, moving only forward through a
 * ByteStream. The entry points settle the 12-byte opening and its Form first, then hand the
 * stream, standing at the first chunk, to a ChunkWalk. The walk keeps its own count of the bytes
 * taken, from which the offsets it reports come, so its reads and skips must go through the two
 * helpers that update that count. The format body is checked in full before it is kept, and a
 * refusal leaves as a RiffError. Samples met before their format are remembered by offset and
 * completed when the format arrives.
 */
#include "RiffWalker.h"

#include "FileDescriptor.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <sys/stat.h>
#include <utility>

namespace platform {
namespace {

using Reason = RiffError::Reason;

constexpr std::uint16_t kFormatPcm = 0x0001;
constexpr std::uint16_t kFormatFloat = 0x0003;
constexpr std::uint16_t kFormatExtensible = 0xFFFE;
constexpr std::size_t kChunkHeaderSize = 8;
constexpr std::size_t kPlainFmtSize = 16;
constexpr std::size_t kExtensibleFmtSize = 40;
// An extensible body is the 16 plain bytes, a 2-byte count of what follows, and these 22: 40
// together.
constexpr std::uint16_t kExtensibleExtraSize = 22;
constexpr std::uint32_t kUnknownSize = 0xFFFFFFFF;
constexpr std::uint64_t kWrapSpan = std::uint64_t{1} << 32;
// Of `ds64`: the RIFF, data and sample counts, 64 bits each; a table follows.
constexpr std::size_t kDs64Size = 24;
// The sub-format GUID after its leading 16-bit format tag.
constexpr std::array<unsigned char, 14> kSubFormatTail = {0x00, 0x00, 0x00, 0x00, 0x10, 0x00, 0x80,
                                                          0x00, 0x00, 0xAA, 0x00, 0x38, 0x9B, 0x71};

std::uint16_t le16(const unsigned char *p)
{
    return static_cast<std::uint16_t>(p[0] | (p[1] << 8));
}

std::uint32_t le32(const unsigned char *p)
{
    // Each byte is widened before its shift: as an int, a top byte of 0x80 or more would be
    // shifted into the sign bit.
    return static_cast<std::uint32_t>(p[0]) | (static_cast<std::uint32_t>(p[1]) << 8)
           | (static_cast<std::uint32_t>(p[2]) << 16) | (static_cast<std::uint32_t>(p[3]) << 24);
}

[[noreturn]] void fail(Reason reason, std::uint32_t detail = 0)
{
    throw RiffError(reason, detail);
}

// Needs the 16 plain bytes to be there; the caller checks that first. A tag other than the
// extensible one is returned as it stands, known or not.
std::uint16_t effectiveFormatTag(const unsigned char *fmt, std::size_t size)
{
    const std::uint16_t tag = le16(fmt);
    if (tag != kFormatExtensible)
        return tag;
    if (size < kExtensibleFmtSize || le16(fmt + 16) < kExtensibleExtraSize)
        fail(Reason::FormatTooShort);
    // The GUID follows the 2-byte count at 16, the valid bits at 18 and the channel mask at 20.
    // Its first two bytes are the real format tag, so 01 00 before the standard tail means integer
    // PCM.
    const unsigned char *guid = fmt + 24;
    if (!std::equal(kSubFormatTail.begin(), kSubFormatTail.end(), guid + 2))
        fail(Reason::UnknownSubFormat);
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
        fail(Reason::UnsupportedEncoding, tag);

    PcmFormat format;
    format.isFloat = tag == kFormatFloat;
    format.channels = le16(fmt + 2);
    // A rate past the range of int would turn negative; held at the largest int, it leaves the
    // check below to catch 0 alone.
    format.sampleRate = static_cast<int>(std::min<std::uint32_t>(le32(fmt + 4), 0x7FFFFFFF));
    format.bitsPerSample = le16(fmt + 14);
    if (le16(fmt) == kFormatExtensible)
        format.channelMask = le32(fmt + 20);
    const std::uint32_t byteRate = le32(fmt + 8);
    const std::uint16_t blockAlign = le16(fmt + 12);

    if (format.channels < 1 || format.channels > kMaxWavChannels)
        fail(Reason::UnsupportedChannels, static_cast<std::uint32_t>(format.channels));
    if (format.sampleRate <= 0)
        fail(Reason::ZeroRate);
    if (!supportedDepth(format.isFloat, format.bitsPerSample))
        fail(Reason::UnsupportedDepth, static_cast<std::uint32_t>(format.bitsPerSample));
    // Channels and depth are known to be in range here, so blockAlign() is at least 1. The product
    // is made in 64 bits, so it cannot wrap into a false match. 16-bit stereo at 44100 Hz needs a
    // block align of 4 and a byte rate of 176400.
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

std::uint64_t le64(const unsigned char *p)
{
    return std::uint64_t{le32(p)} | (std::uint64_t{le32(p + 4)} << 32);
}

bool isId(const unsigned char *id, const char *name)
{
    return std::memcmp(id, name, 4) == 0;
}

// RF64 and BW64 keep their 64-bit sizes in `ds64`; a plain RIFF may wrap.
enum class Form { Riff, Rf64 };

// The ids a WAV file may begin with; BW64 is RF64 by another name.
constexpr std::pair<const char *, Form> kForms[] = {{"RIFF", Form::Riff}, {"RF64", Form::Rf64}, {"BW64", Form::Rf64}};

std::optional<Form> formOf(std::span<const unsigned char, kRiffHeaderSize> header)
{
    if (!isId(header.data() + 8, "WAVE"))
        return std::nullopt;
    for (const auto &[id, form] : kForms) {
        if (isId(header.data(), id))
            return form;
    }
    return std::nullopt;
}

// Walks chunk by chunk, keeping count of the bytes taken from the stream.
// With a visitor, a stream that can come back is walked to its end.
class ChunkWalk {
public:
    // The stream must stand just past the 12-byte RIFF header, since position_ starts there.
    // Stream and visitor are only referred to and must outlive the walk; a null visitor ends it at
    // the samples.
    ChunkWalk(ByteStream &stream, Form form, const RiffChunkVisitor *visitor)
        : stream_(stream)
        , form_(form)
        , visitor_(visitor)
    {}

    // In a file of a 16-byte `fmt ` and then `data`, the format body lies at 12 + 8 = 20 and the
    // samples at 20 + 16 + 8 = 44. A break from the loop leads to the header found so far, or to
    // the error for what is missing.
    WavHeader run()
    {
        unsigned char header[kChunkHeaderSize];
        for (std::size_t chunks = 0;; ++chunks) {
            const std::size_t got = take(header, sizeof header);
            // Past the samples, anything but a whole chunk header ends the walk.
            if (got == 0 || (found_ && (got < sizeof header || !isChunkId(header))))
                break;
            // One to seven bytes are a header cut short. A stream that ends exactly between chunks
            // has left by the break above and is reported as lacking its format or data.
            if (got < sizeof header)
                fail(Reason::Truncated);
            // The count is of chunks already handled, so 1024 are taken and the header of the
            // 1025th stops the walk.
            if (chunks == kMaxChunks) {
                // The bound is for finding the samples; past them it only
                // ends the search for tags.
                if (found_)
                    break;
                fail(Reason::TooManyChunks);
            }
            const std::uint32_t size = le32(header + 4);
            // `ds64` counts only as the first chunk of a 64-bit form; anywhere else it is passed
            // over like an unknown chunk, as is a second `fmt `.
            if (isId(header, "ds64") && form_ == Form::Rf64 && chunks == 0) {
                readDs64(size);
            } else if (isId(header, "fmt ") && !format_) {
                format_ = readFmt(size);
                // The early `data` gets its format now. Its size is not tested for wrapping,
                // because a chunk follows it and it cannot be the last.
                if (earlyData_ && found({*format_, earlyData_->dataOffset, earlyData_->dataBytes}))
                    return *found_;
            } else if (isId(header, "data") && !found_ && !earlyData_) {
                if (format_) {
                    // found() must run first, as it fills found_. Samples of unknown size run to
                    // the end of the stream, so there is nothing behind them to walk, even for a
                    // visitor.
                    if (found(samplesAfterFormat(size)) || !found_->dataBytes)
                        return *found_;
                } else if (!stream_.canComeBack()) {
                    fail(Reason::DataBeforeFormat);
                } else {
                    earlyData_ = WavHeader{{}, position_, declared(size)};
                }
                // An RF64's `data` is as long as `ds64` says, not 4 GiB.
                const std::optional<std::uint64_t> bytes = declared(size);
                // Passing the samples by an odd 64-bit size includes the pad byte. Too few bytes
                // end the walk quietly if the header is already found, but throw when `fmt ` is
                // still to come.
                if (!pass(bytes ? *bytes + (*bytes & 1) : paddedSize(size)))
                    break;
            } else {
                // Taken before the pass moves position_. The visitor is called only after the body
                // and its pad byte were passed whole, so it never gets a chunk that is cut short.
                const std::uint64_t body = position_;
                if (!pass(paddedSize(size)))
                    break;
                if (visitor_)
                    (*visitor_)({{char(header[0]), char(header[1]), char(header[2]), char(header[3])}, body, size});
            }
        }
        if (found_)
            return *found_;
        fail(format_ ? Reason::NoData : Reason::NoFormat);
    }

private:
    // Keeps the header; true when the walk ends with it. Wrapped samples run
    // to the end of the file: nothing follows them.
    bool found(WavHeader header)
    {
        header.formatOffset = formatOffset_;
        found_ = header;
        return !visitor_ || !stream_.canComeBack() || header.wrappedSize;
    }

    // Counts short reads too, so position_ stays the true offset in the stream.
    std::size_t take(unsigned char *buffer, std::size_t size)
    {
        const std::size_t got = readFully(stream_, buffer, size);
        position_ += got;
        return got;
    }

    // Chunk bodies are padded to an even length: 5 takes up 6. Widening first makes 0xFFFFFFFF
    // come out as 2^32 instead of wrapping to 0.
    static std::uint64_t paddedSize(std::uint32_t size) { return std::uint64_t{size} + (size & 1); }

    // Any 32-bit size but 0xFFFFFFFF stands as it is, in RF64 too. For that one the `ds64` value
    // is used, and the result is empty when no `ds64` was read.
    std::optional<std::uint64_t> declared(std::uint32_t size) const
    {
        if (size != kUnknownSize)
            return size;
        return ds64Data_;
    }

    // `data` after `fmt `, so possibly the last chunk. Writers that do not
    // switch to RF64 past 4 GiB keep the size modulo 2^32: a file longer
    // than declared by whole multiples of that has its samples to its end.
    WavHeader samplesAfterFormat(std::uint32_t size) const
    {
        WavHeader header{*format_, position_, declared(size)};
        const std::optional<std::uint64_t> length = stream_.length();
        if (form_ != Form::Riff || !header.dataBytes || !length || *length <= position_)
            return header;
        // With 1000 declared and 4294968296 bytes present, the difference is exactly 2^32, so the
        // samples are taken to the end. With 1108 present the difference is 108, other chunks
        // follow, and the declared size stands.
        const std::uint64_t size32 = *header.dataBytes;
        std::uint64_t body = *length - position_;
        // An ordinary file with an odd size and its pad byte also gets here: 1001 declared, 1002
        // present. Dropping the pad makes both equal, and the test below then leaves the size
        // alone.
        if (body > size32 && (size32 & 1) && (body - size32) % kWrapSpan == 1)
            --body;  // the pad byte of an odd size
        if (body > size32 && (body - size32) % kWrapSpan == 0) {
            header.dataBytes = body;
            header.wrappedSize = true;
        }
        return header;
    }

    void readDs64(std::uint32_t size)
    {
        unsigned char body[kDs64Size] = {};
        // The size is tested before anything is read, which also keeps the subtraction below from
        // going under zero.
        if (size < kDs64Size || take(body, sizeof body) < sizeof body)
            fail(Reason::Truncated);
        ds64Data_ = le64(body + 8);
        pass(paddedSize(size) - sizeof body);
    }

    PcmFormat readFmt(std::uint32_t size)
    {
        unsigned char fmt[kExtensibleFmtSize] = {};
        // At most 40 bytes are parsed; the rest of a longer body is passed over afterwards, so a
        // bad format is reported ahead of a cut in that rest.
        const std::size_t wanted = std::min<std::size_t>(size, sizeof fmt);
        formatOffset_ = position_;
        if (take(fmt, wanted) < wanted)
            fail(Reason::Truncated);
        const PcmFormat format = parseFmt(fmt, wanted);
        pass(paddedSize(size) - wanted);
        return format;
    }

    // False when the stream ends first: past the samples that ends the walk.
    bool pass(std::uint64_t size)
    {
        // While no samples are found a shortfall throws, which is why readDs64() and readFmt(),
        // both run only before that point, can ignore the result.
        const std::uint64_t passed = stream_.skip(size);
        position_ += passed;
        if (passed < size && !found_)
            fail(Reason::Truncated);
        return passed == size;
    }

    ByteStream &stream_;
    const Form form_;
    const RiffChunkVisitor *visitor_;
    std::uint64_t position_ = kRiffHeaderSize;
    std::uint64_t formatOffset_ = 0;
    std::optional<std::uint64_t> ds64Data_;
    std::optional<PcmFormat> format_;
    // Holds offset and size of a `data` met before `fmt `; its format stays blank until then. A
    // later `data` does not replace it.
    std::optional<WavHeader> earlyData_;
    std::optional<WavHeader> found_;
};

}  // namespace

std::uint64_t ByteStream::skip(std::uint64_t size)
{
    unsigned char discard[4096];
    std::uint64_t done = 0;
    while (done < size) {
        // Asks for no more than is left to pass, so the bytes after it stay in the stream: the
        // last request for 10000 bytes, after two full ones, is for 1808.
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
    // Taken once: skip() and length() go by this size even if the file grows later.
    size_ = static_cast<std::uint64_t>(info.st_size);
}

std::size_t FileByteStream::read(void *buffer, std::size_t size)
{
    const long long n = readFullyAt(fd_, buffer, size, position_);
    if (n < 0)
        fail(Reason::ReadFailed);
    position_ += static_cast<std::uint64_t>(n);
    return static_cast<std::size_t>(n);
}

std::uint64_t FileByteStream::skip(std::uint64_t size)
{
    // Stops at the end: at 90 of 100 bytes, a skip of 20 passes 10. The inner min keeps the
    // subtraction from wrapping if position_ is beyond size_.
    const std::uint64_t passed = std::min(size, size_ - std::min(position_, size_));
    position_ += passed;
    return passed;
}

const char *RiffError::what() const noexcept
{
    // The texts are literals, so nothing is allocated and nothing can throw; the number in
    // detail() is not part of them. Without a default case a compiler can warn of a Reason left
    // out here.
    switch (reason_) {
    case Reason::Empty: return "the WAV is empty";
    case Reason::NotRiffWave: return "not a RIFF WAVE stream";
    case Reason::Truncated: return "the WAV ends before its samples";
    case Reason::NoFormat: return "the WAV has no format chunk";
    case Reason::NoData: return "the WAV has no data chunk";
    case Reason::DataBeforeFormat: return "the WAV data comes before its format";
    case Reason::FormatTooShort: return "the WAV format chunk is too short";
    case Reason::UnsupportedEncoding: return "the WAV samples are neither integer PCM nor IEEE float";
    case Reason::UnknownSubFormat: return "the WAV has an unknown extensible sub-format";
    case Reason::UnsupportedChannels: return "the WAV channel count is not supported";
    case Reason::ZeroRate: return "the WAV sample rate is 0";
    case Reason::UnsupportedDepth: return "the WAV bit depth is not supported";
    case Reason::InconsistentSizes: return "the WAV block align or byte rate does not match its format";
    case Reason::ReadFailed: return "the WAV could not be read";
    case Reason::TooManyChunks: return "the WAV has too many chunks before its data";
    }
    return "not a usable WAV";
}

bool isRiffWave(std::span<const unsigned char, kRiffHeaderSize> header)
{
    return formOf(header).has_value();
}

namespace {

Form formOrFail(std::span<const unsigned char, kRiffHeaderSize> header)
{
    const std::optional<Form> form = formOf(header);
    if (!form)
        fail(Reason::NotRiffWave);
    return *form;
}

WavHeader readHeaderAndWalk(ByteStream &stream, const RiffChunkVisitor *visitor)
{
    std::array<unsigned char, kRiffHeaderSize> header{};
    const std::size_t got = readFully(stream, header.data(), header.size());
    if (got == 0)
        fail(Reason::Empty);
    if (got < header.size()) {
        // Cut short only if what is there could begin a WAV.
        const bool begins = std::any_of(std::begin(kForms), std::end(kForms), [&](const auto &form) {
            // Compares only the bytes that arrived: a stream of just "RI" could still be RIFF and
            // counts as truncated, while "RX" is no WAV.
            return std::memcmp(header.data(), form.first, std::min<std::size_t>(got, 4)) == 0;
        });
        fail(begins ? Reason::Truncated : Reason::NotRiffWave);
    }
    return ChunkWalk(stream, formOrFail(header), visitor).run();
}

}  // namespace

WavHeader readWavHeader(ByteStream &stream)
{
    return readHeaderAndWalk(stream, nullptr);
}

WavHeader readWavHeader(ByteStream &stream, const RiffChunkVisitor &visitor)
{
    // The pointer only has to last for this call, since the walk is finished before it returns.
    return readHeaderAndWalk(stream, &visitor);
}

WavHeader walkWavChunks(ByteStream &stream, std::span<const unsigned char, kRiffHeaderSize> header)
{
    return ChunkWalk(stream, formOrFail(header), nullptr).run();
}

}  // namespace platform
