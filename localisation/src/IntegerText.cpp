/*
 * Converts text to a 32-bit int in layers: digitValue reads one character, parseDigits builds a
 * bounded magnitude, and parse deals with blanks, sign and base. These report a bad text as an
 * empty optional, which integerFromText turns into an EConvertError quoting the whole text.
 */
#include "IntegerText.h"

#include "Lang.h"

#include <cstdint>
#include <optional>

namespace localisation {

namespace {

std::optional<int> digitValue(QChar c, int base)
{
    const char16_t u = c.unicode();
    // Starting at base marks "no digit": the final comparison rejects it, just as it rejects "a"
    // (10) in base 10.
    int value = base;
    if (u >= u'0' && u <= u'9')
        value = u - u'0';
    else if (u >= u'a' && u <= u'f')
        value = u - u'a' + 10;
    else if (u >= u'A' && u <= u'F')
        value = u - u'A' + 10;
    return value < base ? std::optional<int>(value) : std::nullopt;
}

// The digits as an unsigned number no larger than `limit`, or nothing.
std::optional<std::uint64_t> parseDigits(QStringView digits, int base, std::uint64_t limit)
{
    if (digits.isEmpty())
        return std::nullopt;
    std::uint64_t value = 0;
    for (QChar c : digits) {
        const auto digit = digitValue(c, base);
        if (!digit)
            return std::nullopt;
        value = value * base + *digit;
        // Testing after each digit keeps value within 32 bits, so the next multiplication cannot
        // overflow 64 bits, however long the text.
        if (value > limit)
            return std::nullopt;
    }
    return value;
}

std::optional<int> parse(QStringView text)
{
    while (!text.isEmpty() && (text.front() == u' ' || text.front() == u'\t'))
        text = text.sliced(1);
    bool negative = false;
    if (text.startsWith(u'-') || text.startsWith(u'+')) {
        negative = text.front() == u'-';
        text = text.sliced(1);
    }
    std::optional<std::uint64_t> magnitude;
    // The decimal limit is one higher for negative numbers, which lets "-2147483648" through while
    // "2147483648" is refused.
    if (text.startsWith(u'$') || text.startsWith(u'x', Qt::CaseInsensitive))
        magnitude = parseDigits(text.sliced(1), 16, UINT32_MAX);
    else if (text.startsWith(u"0x", Qt::CaseInsensitive))
        magnitude = parseDigits(text.sliced(2), 16, UINT32_MAX);
    else
        magnitude = parseDigits(text, 10, negative ? std::uint64_t(INT32_MAX) + 1 : INT32_MAX);
    if (!magnitude)
        return std::nullopt;
    // Hexadecimal wraps into the 32 bits of an int, as the framework's does.
    const auto bits = static_cast<std::uint32_t>(negative ? 0 - *magnitude : *magnitude);
    // "-$1" has magnitude 1, which negates to 0xFFFFFFFF and is returned as -1.
    return static_cast<std::int32_t>(bits);
}

}  // namespace

int integerFromText(const QString &text)
{
    if (const auto value = parse(text))
        return *value;
    throw EConvertError(QStringLiteral("'%1' is not a valid integer value").arg(text).toStdString());
}

}  // namespace localisation
