#pragma once

// The name pattern: "{name}" and the other tokens replaced, a "/" making
// subfolders, names cleaned and cut to the file system's limit.

#include "NameFields.h"

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace naming {

inline constexpr std::string_view defaultPattern = "{name}";
// The longest file name, in bytes, of the usual Linux file systems.
inline constexpr std::size_t defaultNameLimit = 255;

// The MP3's path below its folder, ".mp3" included, for `fields`. Tag texts
// lose the characters a file name on a common file system cannot hold; an
// empty token takes {name}'s text; each name is cut to `nameLimit` bytes
// (whole UTF-8 characters), the last keeping its ".mp3".
std::string expandPattern(std::string_view pattern, const NameFields &fields, std::size_t nameLimit = defaultNameLimit);

// Where the WAV `source` lies below the first of `roots` (the folders named
// by the user) that holds it (the folder expander walks each folder once, for
// the first name that reaches it, and spells what it finds by that name): "a/b" for music/a/b/x.wav under music; empty
// for a file in a root itself or under none of them.
std::string subfolderBelow(const std::string &source, const std::vector<std::string> &roots);

// How the MP3 of one WAV is placed.
struct OutputPlace {
    std::string folder;          // empty: beside the WAV
    bool keepStructure = false;  // with a folder: the WAV's subfolder below its root again there
    std::string pattern{defaultPattern};
};

// The MP3's full path for `source`, found `subfolder` below its root. Beside
// the WAV under "{name}" it is the WAV's path with the extension of its file
// name (from the last ".") replaced by ".mp3", never cut.
std::string destinationFor(const OutputPlace &place, const std::string &source, const std::string &subfolder);

}  // namespace naming
