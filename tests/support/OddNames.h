#pragma once

// File name stems that a conversion of bytes to text and back could lose:
// byte order marks, bytes that are no UTF-8, control characters, quotes.
inline constexpr const char *kOddNameStems[] = {
    "x\xef\xbb\xbfy",  // U+FEFF inside
    "\xef\xbb\xbf"
    "first",                  // U+FEFF first
    "caf\xe9",                // Latin-1, no UTF-8
    "\xed\xa0\x80sur",        // an encoded surrogate
    "\xf0\x9f\x8e\xb5 note",  // four-byte UTF-8
    "\xe2\x80\xae"
    "rtl",  // a direction override
    "new\nline\ttab",
    "quote\"'back\\slash",
    "\xc3",  // cut short
};
