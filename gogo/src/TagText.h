#pragma once

#include <span>
#include <string>

namespace gogo {

// Text of a RIFF tag, which declares no character set, as UTF-8: bytes that
// are valid UTF-8 are taken as UTF-8, anything else as Windows-1252.
// Trailing NULs and blanks go, and so does everything from an inner NUL on
// (a fixed-size field padded with NULs).
std::string riffText(std::span<const unsigned char> bytes);

}  // namespace gogo
