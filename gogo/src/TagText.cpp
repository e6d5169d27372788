/*
 * Decides the character set of a tag field from its bytes alone and returns UTF-8. riffText()
 * first cuts and trims the field, then checks what is left. The choice covers the whole text: a
 * single malformed sequence sends every byte through the Windows-1252 conversion, so the two
 * readings never mix.
 */
#include "TagText.h"

#include <algorithm>
#include <cstdint>

namespace gogo {
namespace {

// Windows-1252 0x80 to 0x9F; the five bytes it leaves undefined keep their
// code point, as Windows itself converts them.
constexpr char16_t kWindows1252High[32] = {0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
                                           0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,
                                           0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
                                           0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

bool isValidUtf8(std::span<const unsigned char> bytes)
{
    std::size_t i = 0;
    while (i < bytes.size()) {
        const unsigned char lead = bytes[i];
        std::size_t length = 0;
        std::uint32_t code = 0;
        if (lead < 0x80) {
            ++i;
            continue;
        }
        // 0xC0 and 0xC1 could only start overlong two-byte forms, so leaving them out here spares
        // the check below that length.
        if (lead >= 0xC2 && lead <= 0xDF) {
            length = 2;
            code = lead & 0x1F;
        } else if (lead >= 0xE0 && lead <= 0xEF) {
            length = 3;
            code = lead & 0x0F;
        } else if (lead >= 0xF0 && lead <= 0xF4) {
            length = 4;
            code = lead & 0x07;
        } else {
            return false;
        }
        // A sequence cut off by the end of the text makes all of it invalid.
        if (i + length > bytes.size())
            return false;
        for (std::size_t k = 1; k < length; ++k) {
            if ((bytes[i + k] & 0xC0) != 0x80)
                return false;
            code = code << 6 | (bytes[i + k] & 0x3F);
        }
        // Overlong forms, surrogates and code points beyond Unicode.
        const bool overlong = (length == 3 && code < 0x800) || (length == 4 && code < 0x10000);
        // Lead 0xF4 can still reach 0x13FFFF, hence the upper limit.
        if (overlong || (code >= 0xD800 && code <= 0xDFFF) || code > 0x10FFFF)
            return false;
        i += length;
    }
    return true;
}

// Three bytes suffice for a char16_t: 0x20AC becomes E2 82 AC.
void appendUtf8(std::string &out, char16_t code)
{
    if (code < 0x80) {
        out += static_cast<char>(code);
    } else if (code < 0x800) {
        out += static_cast<char>(0xC0 | code >> 6);
        out += static_cast<char>(0x80 | (code & 0x3F));
    } else {
        out += static_cast<char>(0xE0 | code >> 12);
        out += static_cast<char>(0x80 | (code >> 6 & 0x3F));
        out += static_cast<char>(0x80 | (code & 0x3F));
    }
}

bool isBlank(unsigned char c)
{
    return c == ' ' || c == '\t' || c == '\r' || c == '\n';
}

}  // namespace

std::string riffText(std::span<const unsigned char> bytes)
{
    // Cutting comes before trimming, so blanks ahead of the first NUL go too. Without a NUL the
    // whole span stays.
    bytes = bytes.first(static_cast<std::size_t>(std::find(bytes.begin(), bytes.end(), 0) - bytes.begin()));
    while (!bytes.empty() && isBlank(bytes.back()))
        bytes = bytes.first(bytes.size() - 1);
    if (isValidUtf8(bytes))
        return {bytes.begin(), bytes.end()};
    std::string text;
    // From 0xA0 up, byte and code point are equal: a lone 0xE9 fails the check and becomes C3 A9.
    for (const unsigned char byte : bytes)
        appendUtf8(text, byte >= 0x80 && byte < 0xA0 ? kWindows1252High[byte - 0x80] : char16_t{byte});
    return text;
}

}  // namespace gogo
