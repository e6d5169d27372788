#include "WavReader.h"

#include "FileIo.h"
#include "GogoError.h"
#include "gogo.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <optional>
#include <sys/stat.h>

namespace gogo {
namespace {

constexpr std::uint16_t kFormatPcm = 0x0001;
constexpr std::uint16_t kFormatFloat = 0x0003;
constexpr std::uint16_t kFormatExtensible = 0xFFFE;
constexpr std::size_t kPlainFmtSize = 16;
constexpr std::size_t kExtensibleFmtSize = 40;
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

[[noreturn]] void rejectFormat()
{
    throw GogoError(GOGO_ERR_INPUT_FORMAT);
}

std::uint16_t effectiveFormatTag(const unsigned char *fmt, std::size_t size)
{
    const std::uint16_t tag = le16(fmt);
    if (tag != kFormatExtensible)
        return tag;
    if (size < kExtensibleFmtSize || le16(fmt + 16) < 22)
        rejectFormat();
    const unsigned char *guid = fmt + 24;
    if (!std::equal(kSubFormatTail.begin(), kSubFormatTail.end(), guid + 2))
        rejectFormat();
    return le16(guid);
}

bool supportedDepth(bool isFloat, int bits)
{
    return isFloat ? (bits == 32 || bits == 64) : (bits == 8 || bits == 16 || bits == 24 || bits == 32);
}

PcmFormat parseFmt(const unsigned char *fmt, std::size_t size)
{
    if (size < kPlainFmtSize)
        rejectFormat();
    const std::uint16_t tag = effectiveFormatTag(fmt, size);
    if (tag != kFormatPcm && tag != kFormatFloat)
        rejectFormat();

    PcmFormat format;
    format.isFloat = tag == kFormatFloat;
    format.channels = le16(fmt + 2);
    format.sampleRate = static_cast<int>(std::min<std::uint32_t>(le32(fmt + 4), 0x7FFFFFFF));
    format.bitsPerSample = le16(fmt + 14);
    const std::uint32_t byteRate = le32(fmt + 8);
    const std::uint16_t blockAlign = le16(fmt + 12);

    if (format.channels < 1 || format.channels > 2 || format.sampleRate <= 0
        || !supportedDepth(format.isFloat, format.bitsPerSample))
        rejectFormat();
    if (blockAlign != format.blockAlign()
        || byteRate != static_cast<std::uint64_t>(blockAlign) * static_cast<std::uint64_t>(format.sampleRate))
        rejectFormat();
    return format;
}

}  // namespace

WavLayout readWavLayout(int fd)
{
    struct stat info {};
    if (::fstat(fd, &info) != 0)
        throw GogoError(GOGO_ERR_READ);
    const auto fileSize = static_cast<std::uint64_t>(info.st_size);

    unsigned char riff[12];
    if (readAt(fd, riff, sizeof riff, 0) < sizeof riff || std::memcmp(riff, "RIFF", 4) != 0
        || std::memcmp(riff + 8, "WAVE", 4) != 0)
        rejectFormat();

    // The RIFF size is often wrong in the wild; the file's own end bounds the walk.
    std::optional<PcmFormat> format;
    std::optional<WavLayout> data;
    std::uint64_t pos = sizeof riff;
    while (!(format && data) && pos + 8 <= fileSize) {
        unsigned char header[8];
        if (readAt(fd, header, sizeof header, pos) < sizeof header)
            break;
        const std::uint64_t size = le32(header + 4);
        const std::uint64_t body = pos + sizeof header;
        if (std::memcmp(header, "fmt ", 4) == 0 && !format) {
            unsigned char fmt[kExtensibleFmtSize] = {};
            const std::size_t wanted = static_cast<std::size_t>(std::min<std::uint64_t>(size, sizeof fmt));
            if (readAt(fd, fmt, wanted, body) < wanted)
                rejectFormat();
            format = parseFmt(fmt, wanted);
        } else if (std::memcmp(header, "data", 4) == 0 && !data) {
            data = WavLayout{{}, body, std::min(size, fileSize - body)};
        }
        pos = body + size + (size & 1);
    }
    if (!format || !data)
        rejectFormat();
    data->format = *format;
    return *data;
}

}  // namespace gogo
