#include "ContainerWriter.h"

#include "GogoError.h"

#include <limits>
#include <vector>

namespace gogo {
namespace {

// Little-endian header bytes.
class HeaderBytes {
public:
    HeaderBytes &tag(const char (&fourCc)[5])
    {
        for (int i = 0; i < 4; ++i)
            bytes_.push_back(static_cast<unsigned char>(fourCc[i]));
        return *this;
    }
    HeaderBytes &u16(std::uint32_t value) { return put(value, 2); }
    HeaderBytes &u32(std::uint64_t value)
    {
        if (value > std::numeric_limits<std::uint32_t>::max())
            throw GogoError(GOGO_ERR_WRITE);  // beyond what a RIFF size field holds
        return put(value, 4);
    }
    HeaderBytes &append(const HeaderBytes &other)
    {
        for (unsigned char byte : other.bytes_)
            bytes_.push_back(byte);
        return *this;
    }
    const std::vector<unsigned char> &bytes() const { return bytes_; }

private:
    HeaderBytes &put(std::uint64_t value, int count)
    {
        for (int i = 0; i < count; ++i)
            bytes_.push_back(static_cast<unsigned char>(value >> (8 * i)));
        return *this;
    }
    std::vector<unsigned char> bytes_;
};

class PlainMp3Writer final : public ContainerWriter {
public:
    void begin(OutputFile &) override {}
    void end(OutputFile &, std::uint64_t, std::uint64_t) override {}
    std::uint64_t streamOffset() const override { return 0; }
};

// A RIFF file whose last chunk is `data` holding the MP3 stream. The header is
// written with zero sizes first and rewritten with the real ones at the end.
class RiffWriter : public ContainerWriter {
public:
    void begin(OutputFile &out) override
    {
        const HeaderBytes header = build(0, 0);
        headerSize_ = header.bytes().size();
        out.append(header.bytes());
    }

    void end(OutputFile &out, std::uint64_t mp3Bytes, std::uint64_t samples) override
    {
        if (mp3Bytes % 2 != 0) {
            static constexpr unsigned char kPad[1] = {0};
            out.append(kPad);
        }
        out.overwrite(0, build(mp3Bytes, samples).bytes());
    }

    std::uint64_t streamOffset() const override { return headerSize_; }

protected:
    // The form type and the chunks before `data`.
    virtual HeaderBytes formChunks(std::uint64_t mp3Bytes, std::uint64_t samples) const = 0;

private:
    HeaderBytes build(std::uint64_t mp3Bytes, std::uint64_t samples) const
    {
        const HeaderBytes chunks = formChunks(mp3Bytes, samples);
        HeaderBytes header;
        header.tag("RIFF").u32(chunks.bytes().size() + 8 + mp3Bytes + mp3Bytes % 2);
        header.append(chunks).tag("data").u32(mp3Bytes);
        return header;
    }

    std::uint64_t headerSize_ = 0;
};

// RIFF WAVE with an MPEG layer 3 format chunk and the sample count in `fact`.
class RiffWaveWriter final : public RiffWriter {
public:
    explicit RiffWaveWriter(const StreamInfo &stream) : stream_(stream) {}

private:
    static constexpr std::uint32_t kFormatMpegLayer3 = 0x0055;
    static constexpr std::uint32_t kMpegLayer3ExtraBytes = 12;
    static constexpr std::uint32_t kMpegLayer3IdMpeg = 1;
    static constexpr std::uint32_t kPaddingIso = 0;

    HeaderBytes formChunks(std::uint64_t mp3Bytes, std::uint64_t samples) const override
    {
        const std::uint64_t rate = static_cast<std::uint64_t>(stream_.sampleRate);
        // VBR has no nominal rate: the average is known once the stream is complete.
        const std::uint64_t bytesPerSecond = stream_.bitrateKbps > 0 ? stream_.bitrateKbps * 125u
                                             : samples > 0           ? mp3Bytes * rate / samples
                                                                     : 0;
        const std::uint64_t blockSize = bytesPerSecond * static_cast<std::uint64_t>(stream_.frameSamples) / rate;
        HeaderBytes chunks;
        chunks.tag("WAVE").tag("fmt ").u32(18 + kMpegLayer3ExtraBytes);
        chunks.u16(kFormatMpegLayer3).u16(static_cast<std::uint32_t>(stream_.channels)).u32(rate);
        chunks.u32(bytesPerSecond).u16(1).u16(0).u16(kMpegLayer3ExtraBytes);
        chunks.u16(kMpegLayer3IdMpeg).u32(kPaddingIso).u16(static_cast<std::uint32_t>(blockSize)).u16(1);
        chunks.u16(static_cast<std::uint32_t>(stream_.encoderDelay));
        chunks.tag("fact").u32(4).u32(samples);
        return chunks;
    }

    StreamInfo stream_;
};

// RIFF form 'RMP3': nothing but the MP3 stream in its `data` chunk.
class RiffRmp3Writer final : public RiffWriter {
    HeaderBytes formChunks(std::uint64_t, std::uint64_t) const override
    {
        HeaderBytes chunks;
        chunks.tag("RMP3");
        return chunks;
    }
};

}  // namespace

std::unique_ptr<ContainerWriter> makeContainerWriter(OutputFormat format, const StreamInfo &stream)
{
    switch (format) {
    case OutputFormat::RiffWave: return std::make_unique<RiffWaveWriter>(stream);
    case OutputFormat::RiffRmp3: return std::make_unique<RiffRmp3Writer>();
    case OutputFormat::Mp3: break;
    }
    return std::make_unique<PlainMp3Writer>();
}

}  // namespace gogo
