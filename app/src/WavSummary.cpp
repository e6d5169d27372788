/*
 * Decodes little-endian header fields into a Header and formats them, with the file size, as short
 * texts. Header::of starts from Header::parse and replaces the format fields and sample byte count
 * only when the RIFF walker is needed and succeeds, so a usable Header comes back even for a file
 * the walker rejects. formatText and lengthText then work from that Header alone, while sizeText
 * takes a byte count and does its own integer rounding. No state is kept between calls.
 */
#include "WavSummary.h"

#include "FileDescriptor.h"
#include "RiffWalker.h"

#include <cmath>

namespace WavSummary {

namespace {

// Walks from the last byte to the first so that each shift makes room for a lower one: the bytes
// 44 AC 00 00 (hex) give 0xAC44, which is 44100.
uint32_t readLe(const QByteArray &bytes, int offset, int count)
{
    uint32_t value = 0;
    for (int i = count - 1; i >= 0; --i) {
        const int at = offset + i;
        const uint8_t byte = at < bytes.size() ? uint8_t(bytes[at]) : 0;
        value = (value << 8) | byte;
    }
    return value;
}

using Wide = unsigned __int128;

Wide powerOfTen(int exponent)
{
    Wide value = 1;
    for (int i = 0; i < exponent; ++i)
        value *= 10;
    return value;
}

QString digits(Wide value)
{
    QString text;
    // The body runs once even for zero, which gives "0" rather than an empty text.
    do {
        text.prepend(QChar(u'0' + int(value % 10)));
        value /= 10;
    } while (value != 0);
    return text;
}

}  // namespace

Header Header::parse(const QByteArray &header)
{
    Header fields;
    fields.riffSize = int32_t(readLe(header, 4, 4));
    fields.formatTag = uint16_t(readLe(header, 20, 2));
    fields.sampleRate = int32_t(readLe(header, 24, 4));
    fields.byteRate = int32_t(readLe(header, 28, 4));
    return fields;
}

namespace {

constexpr int64_t fixedOffsetsEnd = int64_t(1) << 31;
// The fields Header keeps, at their offsets within a `fmt ` body.
constexpr int formatFieldsSize = 12;
constexpr int fmtBodyAt = 20;

bool startsWith(const QByteArray &start, const char *id)
{
    return start.left(4) == QByteArray(id);
}

}  // namespace

Header Header::of(const QByteArray &start, int fd)
{
    Header fields = parse(start);
    try {
        platform::FileByteStream stream(fd);
        if (!startsWith(start, "RF64") && !startsWith(start, "BW64") && stream.size() < uint64_t(fixedOffsetsEnd))
            return fields;
        const platform::WavHeader found = platform::readWavHeader(stream);
        // The `fmt ` body read into its place in a plain header.
        QByteArray plain(fmtBodyAt + formatFieldsSize, '\0');
        if (platform::readFullyAt(fd, plain.data() + fmtBodyAt, formatFieldsSize, found.formatOffset)
            < formatFieldsSize)
            return fields;
        // The body now sits at offset 20, so parse finds its fields at 20, 24 and 28 as in a plain
        // header. The bytes before it are zero, so riffSize is not taken over from here.
        const Header format = parse(plain);
        fields.formatTag = format.formatTag;
        fields.sampleRate = format.sampleRate;
        fields.byteRate = format.byteRate;
        fields.dataBytes = found.bytesIn(stream.size());
    } catch (const platform::RiffError &) {
        // Not a WAV the walker reads: the row shows the fixed offsets.
    }
    return fields;
}

QString formatText(const Header &header)
{
    return (header.formatTag == 1 ? QStringLiteral("PCM ") : QStringLiteral(" ")) + QString::number(header.sampleRate);
}

// A riffSize of -1 at 176400 bytes a second rounds to zero and shows "0:00"; 2.5 seconds show
// "0:02" and 3.5 show "0:04".
QString lengthText(const Header &header)
{
    // The default rounding mode sends halves to the even neighbour.
    const double bytes = header.dataBytes ? double(*header.dataBytes) : double(header.riffSize);
    const auto seconds = header.byteRate == 0 ? int64_t(0) : int64_t(std::nearbyint(bytes / double(header.byteRate)));
    const int64_t rest = seconds % 60;
    return QString::number(seconds / 60) + u':' + (rest < 10 ? QStringLiteral("0") : QString()) + QString::number(rest);
}

QString sizeText(uint64_t bytes, const QLocale &locale)
{
    // Exact decimal rounding of bytes / 2^20 in integers, half up: two
    // significant digits, but never more than two decimals.
    constexpr int shift = 20;
    const uint64_t whole = bytes >> shift;
    // One digit before the point leaves one decimal, two leave none, and more make this negative,
    // so whole tens or hundreds are rounded away.
    const int decimals = whole == 0 ? 2 : 2 - int(digits(whole).size());
    Wide rounded;  // the rounded value times 10^decimals
    if (decimals >= 0) {
        rounded = ((Wide(bytes) * powerOfTen(decimals)) + (Wide(1) << (shift - 1))) >> shift;
    } else {
        // For 1234 MiB decimals is -2, the unit is 100 MiB and rounded becomes 12, which ends as
        // "1.2E3Mb" with a point as separator.
        const Wide unit = powerOfTen(-decimals) << shift;
        rounded = (Wide(bytes) + unit / 2) / unit;
    }
    const QString separator = locale.decimalPoint();
    // Tests the rounded value, not the original: 99.5 MiB rounds to 100 and so takes the exponent
    // form, "1E2Mb". Below that two decimals are written, 1.5 MiB as "1.50Mb".
    if (decimals >= 0 && rounded < 100 * powerOfTen(decimals)) {
        const Wide hundredths = rounded * powerOfTen(2 - decimals);
        const QString fraction = digits(hundredths % 100).rightJustified(2, u'0');
        return digits(hundredths / 100) + separator + fraction + QStringLiteral("Mb");
    }
    const QString text = digits(decimals >= 0 ? rounded / powerOfTen(decimals) : rounded * powerOfTen(-decimals));
    QString mantissa = text.left(1);
    // The text has at least three digits here, since smaller values returned above, so index 1
    // exists.
    if (text[1] != u'0')
        mantissa += separator + text[1];
    return mantissa + u'E' + QString::number(text.size() - 1) + QStringLiteral("Mb");
}

}  // namespace WavSummary
