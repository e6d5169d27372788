#pragma once

// Finds the format and the samples of a WAV, over a file or over a pipe that
// cannot seek. No Qt: libgogo.so links it too.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <exception>
#include <functional>
#include <optional>
#include <span>

namespace platform {

// Linear PCM as a WAV holds it: interleaved, little-endian.
struct PcmFormat {
    int channels = 0;
    int sampleRate = 0;
    int bitsPerSample = 0;
    bool isFloat = false;
    // WAVE_FORMAT_EXTENSIBLE's speaker positions, a bit each in channel
    // order; 0 when the file names none.
    std::uint32_t channelMask = 0;

    std::size_t bytesPerSample() const { return static_cast<std::size_t>(bitsPerSample) / 8; }
    std::size_t blockAlign() const { return bytesPerSample() * static_cast<std::size_t>(channels); }
};

// Bytes taken front to back.
class ByteStream {
public:
    virtual ~ByteStream() = default;

    // Reads up to `size` bytes into `buffer` and returns how many; 0 only once
    // nothing is left. A failure is thrown; the walker lets it through.
    virtual std::size_t read(void *buffer, std::size_t size) = 0;
    // Passes over `size` bytes; returns how many there were (fewer only at
    // the end). This one reads and drops them, as a pipe must.
    virtual std::uint64_t skip(std::uint64_t size);
    // True when bytes passed over can still be read later (a file): the walker
    // then takes a `data` chunk that comes before `fmt `.
    virtual bool canComeBack() const { return false; }
    // The whole length, where it is known before the end is read (a file).
    virtual std::optional<std::uint64_t> length() const { return std::nullopt; }
};

// A regular file read with positioned reads; the descriptor stays the caller's.
class FileByteStream final : public ByteStream {
public:
    // Throws RiffError(ReadFailed) when the file's size cannot be had.
    explicit FileByteStream(int fd);

    std::size_t read(void *buffer, std::size_t size) override;
    std::uint64_t skip(std::uint64_t size) override;
    bool canComeBack() const override { return true; }
    std::optional<std::uint64_t> length() const override { return size_; }
    // The same, known for a file.
    std::uint64_t size() const { return size_; }

private:
    int fd_;
    std::uint64_t size_ = 0;
    std::uint64_t position_ = 0;
};

// Why a stream is not a WAV that can be encoded.
class RiffError : public std::exception {
public:
    enum class Reason {
        Empty,                // not a single byte
        NotRiffWave,          // it does not start with RIFF....WAVE (or RF64, BW64)
        Truncated,            // it ends inside the header, a chunk header or a chunk before `data`
        NoFormat,             // no `fmt ` chunk
        NoData,               // no `data` chunk after `fmt `
        DataBeforeFormat,     // `data` before `fmt ` on a stream that cannot come back
        FormatTooShort,       // `fmt ` under 16 bytes, or an extensible one under 40
        UnsupportedEncoding,  // neither integer PCM nor IEEE float (detail: the format tag)
        UnknownSubFormat,     // an extensible format whose GUID is not the standard one
        UnsupportedChannels,  // not 1 to 8 channels (detail: the count)
        ZeroRate,             // a sample rate of 0
        UnsupportedDepth,     // a bit depth not taken (detail: the bits)
        InconsistentSizes,    // block align or byte rate not what channels, bits and rate make
        ReadFailed,           // the stream could not be read
        TooManyChunks         // no `data` among the first kMaxChunks chunks
    };

    explicit RiffError(Reason reason, std::uint32_t detail = 0) : reason_(reason), detail_(detail) {}
    Reason reason() const { return reason_; }
    // The number the reason speaks of, where it names one.
    std::uint32_t detail() const { return detail_; }
    const char *what() const noexcept override;

private:
    Reason reason_;
    std::uint32_t detail_;
};

// Where the samples are and how they are coded.
struct WavHeader {
    PcmFormat format;
    std::uint64_t dataOffset = 0;  // from the start of the stream
    // The declared size (an RF64's from its `ds64`); empty when unknown
    // (0xFFFFFFFF, what streaming writers put there): the samples then run
    // to the end of the stream.
    std::optional<std::uint64_t> dataBytes;
    // True when the 32-bit size had wrapped past 4 GiB: `data` is the last
    // chunk and the file is longer than declared by whole multiples of
    // 2^32, so dataBytes runs to the end of the file instead.
    bool wrappedSize = false;
    std::uint64_t formatOffset = 0;  // of the `fmt ` body

    // The sample bytes a stream of `streamLength` bytes holds: the declared
    // size, cut to what is there (a truncated recording).
    std::uint64_t bytesIn(std::uint64_t streamLength) const
    {
        const std::uint64_t present = streamLength - std::min(dataOffset, streamLength);
        return std::min(dataBytes.value_or(present), present);
    }
};

inline constexpr std::size_t kRiffHeaderSize = 12;
// A WAV whose `data` is not among its first so many chunks is not taken: the
// walk reads every chunk header, and a file of millions of empty chunks
// would keep the caller (the window, at "Covert") reading for seconds.
// Real files have a handful: fmt, fact, LIST, bext, iXML, cue, JUNK, data.
// Past `data` the same bound ends the search for tags, not the file.
inline constexpr std::size_t kMaxChunks = 1024;

inline constexpr int kMaxWavChannels = 8;

// A chunk the walk passed over: its id and where its body lies.
struct RiffChunk {
    char id[4];
    std::uint64_t offset;  // of the body, from the start of the stream
    std::uint32_t size;    // of the body, without the pad byte
};
using RiffChunkVisitor = std::function<void(const RiffChunk &)>;

// True when these are the bytes that open a RIFF WAVE file, or its 64-bit
// forms RF64 and BW64.
bool isRiffWave(std::span<const unsigned char, kRiffHeaderSize> header);

// Reads the RIFF header and walks the chunks up to `data`; the stream is then
// at its first sample byte (except when a stream that can come back had
// `data` before `fmt `: then read at dataOffset). `fmt ` is checked strictly:
// PCM 8, 16, 24, 32 bit or IEEE float 32, 64 bit, plain or extensible with the
// matching sub-format GUID, 1 to 8 channels, consistent block align and byte
// rate. Chunk pad bytes are honoured and the RIFF size is not trusted. In
// RF64 and BW64 a `data` size of 0xFFFFFFFF is taken from the `ds64` chunk.
// Throws RiffError.
WavHeader readWavHeader(ByteStream &stream);
// The same, showing `visitor` every chunk but `fmt ` and the first `data`.
// On a stream that can come back the walk goes on past `data` to the end,
// where the tags of many writers are; a chunk cut short there ends it quietly.
WavHeader readWavHeader(ByteStream &stream, const RiffChunkVisitor &visitor);

// The same after the caller has read the RIFF header itself (to tell a WAV
// from raw PCM with isRiffWave): the stream is at the first chunk.
WavHeader walkWavChunks(ByteStream &stream, std::span<const unsigned char, kRiffHeaderSize> header);

}  // namespace platform
