#pragma once

// What a name pattern's tokens stand for, for one WAV file.

#include <string>

namespace naming {

struct NameFields {
    std::string name;    // the file name without its extension
    std::string folder;  // the name of the file's folder
    // From the file's tags, as the MP3 will carry them; empty when absent.
    std::string artist, album, title, track, year, genre;
};

// Only the name and the folder, from the path alone.
NameFields fileNameFields(const std::string &path);
// The fields of the WAV file `path` (file-system bytes). A file whose tags
// cannot be read has only its name and folder.
NameFields nameFieldsOf(const std::string &path);

}  // namespace naming
