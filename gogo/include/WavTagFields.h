#pragma once

// The library's reading of a WAV file's INFO and bext tags, for programs that
// name files after them, so that a name says what the MP3's tag says.

#include <map>
#include <string>

namespace gogo {

// Text fields under TagLib's property names (TITLE, ARTIST, ALBUM, DATE,
// TRACKNUMBER, GENRE, ...), in UTF-8.
using TagFields = std::map<std::string, std::string>;

// The fields of the WAV file at `path`; empty when it cannot be read as one.
TagFields wavTagFields(const std::string &path) noexcept;

}  // namespace gogo
