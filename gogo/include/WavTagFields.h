#pragma once

// The library's reading of a WAV file's tags, for programs that name files
// after them, so that a name says what the MP3's tag says.

#include <map>
#include <string>

namespace gogo {

// Text fields under TagLib's property names (TITLE, ARTIST, ALBUM, DATE,
// TRACKNUMBER, GENRE, ...), in UTF-8.
using TagFields = std::map<std::string, std::string>;

// The text fields the MP3's tag carries from the WAV file at `path` (its `id3 `
// chunk, then INFO and bext where the chunk has none); empty when it cannot
// be read as a WAV file. The first text of a field with several.
TagFields wavTagFields(const std::string &path) noexcept;

}  // namespace gogo
