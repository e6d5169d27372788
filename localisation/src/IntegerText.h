#pragma once

#include <QString>

namespace localisation {

// A whole number as the language files write it: leading blanks, an optional
// "-" or "+", then decimal digits, or hexadecimal digits after "$", "x" or
// "0x"; nothing may follow. Hexadecimal takes all 32 bits (so "$FFFFFFFF" is
// -1); a decimal value must fit an int. Throws EConvertError otherwise.
int integerFromText(const QString &text);

}  // namespace localisation
