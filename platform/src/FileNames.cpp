/*
 * Converts file names between the file system's raw bytes and QString so that any byte sequence
 * survives the round trip. fromNative decodes well-formed UTF-8 through decodeOne and turns each
 * other byte into a lone low surrogate, U+DC80 to U+DCFF. toNative turns those units back into
 * their bytes and encodes the rest with appendUtf8. The two stay inverse because decodeOne refuses
 * encoded surrogates, so an escape in the text can only have come from a stray byte.
 */
#include "FileNames.h"

namespace platform::FileNames {

namespace {

constexpr char16_t escapeBase = 0xDC00;
constexpr char32_t replacement = 0xFFFD;

bool isContinuation(unsigned char byte)
{
    return (byte & 0xC0) == 0x80;
}

// The code point of the well-formed UTF-8 sequence at `at`, or 0 when the
// bytes there are no such sequence; `length` gets its size.
char32_t decodeOne(const QByteArray &bytes, qsizetype at, int &length)
{
    const auto byte = [&](qsizetype i) { return static_cast<unsigned char>(bytes[at + i]); };
    const unsigned char lead = byte(0);
    char32_t minimum = 0;
    char32_t point = 0;
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
        point = lead & 0x1F;
        minimum = 0x80;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        point = lead & 0x0F;
        minimum = 0x800;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        point = lead & 0x07;
        minimum = 0x10000;
    } else {
        // 0 is free to mean failure, since the caller handles bytes below 0x80, NUL included,
        // itself.
        return 0;
    }
    // Must precede the loop, which would otherwise read past the end of a name cut off
    // mid-sequence.
    if (at + length > bytes.size())
        return 0;
    for (int i = 1; i < length; ++i) {
        if (!isContinuation(byte(i)))
            return 0;
        // Each continuation byte adds six bits: E2 82 AC goes from 0x2 to 0x82 to 0x20AC.
        point = (point << 6) | (byte(i) & 0x3F);
    }
    // Overlong forms, encoded surrogates and values past Unicode are no UTF-8.
    if (point < minimum || (point >= 0xD800 && point <= 0xDFFF) || point > 0x10FFFF)
        return 0;
    return point;
}

// The point must not be a surrogate, whose three bytes decodeOne would reject.
void appendUtf8(QByteArray &out, char32_t point)
{
    if (point < 0x80) {
        out.append(char(point));
    } else if (point < 0x800) {
        out.append(char(0xC0 | (point >> 6)));
        out.append(char(0x80 | (point & 0x3F)));
    } else if (point < 0x10000) {
        out.append(char(0xE0 | (point >> 12)));
        out.append(char(0x80 | ((point >> 6) & 0x3F)));
        out.append(char(0x80 | (point & 0x3F)));
    } else {
        out.append(char(0xF0 | (point >> 18)));
        out.append(char(0x80 | ((point >> 12) & 0x3F)));
        out.append(char(0x80 | ((point >> 6) & 0x3F)));
        out.append(char(0x80 | (point & 0x3F)));
    }
}

}  // namespace

QString fromNative(const QByteArray &name)
{
    QString text;
    text.reserve(name.size());
    for (qsizetype at = 0; at < name.size();) {
        const auto lead = static_cast<unsigned char>(name[at]);
        if (lead < 0x80) {
            text.append(QChar(char16_t(lead)));
            ++at;
            continue;
        }
        int length = 0;
        if (const char32_t point = decodeOne(name, at, length); point != 0) {
            // Not QString::fromUcs4: it drops a U+FEFF as a byte order mark.
            text.append(QChar::fromUcs4(point));
            at += length;
        } else {
            // A lone 0xE9 becomes U+DCE9. Only this byte is consumed, so the next one may still
            // start a valid sequence.
            text.append(QChar(char16_t(escapeBase + lead)));
            ++at;
        }
    }
    return text;
}

QByteArray toNative(const QString &name)
{
    QByteArray bytes;
    bytes.reserve(name.size());
    for (qsizetype at = 0; at < name.size(); ++at) {
        const char16_t unit = name[at].unicode();
        // Pairs are tested before escapes, as a pair's second half can lie in the escape range:
        // U+10080 is D800 DC80.
        if (QChar::isHighSurrogate(unit) && at + 1 < name.size() && name[at + 1].isLowSurrogate()) {
            appendUtf8(bytes, QChar::surrogateToUcs4(unit, name[at + 1].unicode()));
            ++at;
        } else if (unit >= escapeBase + 0x80 && unit <= escapeBase + 0xFF) {
            bytes.append(char(unit - escapeBase));
        } else if (QChar::isSurrogate(unit)) {
            // A lone surrogate that stands for no byte has no encoding.
            appendUtf8(bytes, replacement);
        } else {
            appendUtf8(bytes, unit);
        }
    }
    return bytes;
}

}  // namespace platform::FileNames
