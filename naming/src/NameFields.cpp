/*
 * Derives the name and folder by splitting the path text, then looks up each tag by its property
 * name and copies the raw text over.
 */
#include "NameFields.h"

#include "WavTagFields.h"

namespace naming {

NameFields fileNameFields(const std::string &path)
{
    const std::size_t slash = path.rfind('/');
    const std::string fileName = slash == std::string::npos ? path : path.substr(slash + 1);
    // Searched in the file name alone, so a dot in a folder's name cannot cut it; "a.b.wav" gives
    // "a.b".
    const std::size_t dot = fileName.rfind('.');
    NameFields fields;
    fields.name = dot == std::string::npos ? fileName : fileName.substr(0, dot);
    // A bare name or a file directly under "/" leaves the folder empty.
    if (slash != std::string::npos && slash > 0) {
        // For "music/a/x.wav" slash is 7 and before is 5, so one character from 6 gives "a".
        const std::size_t before = path.rfind('/', slash - 1);
        fields.folder = path.substr(before == std::string::npos ? 0 : before + 1,
                                    slash - (before == std::string::npos ? 0 : before + 1));
    }
    return fields;
}

NameFields nameFieldsOf(const std::string &path)
{
    NameFields fields = fileNameFields(path);
    const gogo::TagFields tags = gogo::wavTagFields(path);
    const auto field = [&](const char *property) {
        const auto found = tags.find(property);
        return found == tags.end() ? std::string() : found->second;
    };
    fields.artist = field("ARTIST");
    fields.album = field("ALBUM");
    fields.title = field("TITLE");
    fields.track = field("TRACKNUMBER");
    fields.year = field("DATE");
    fields.genre = field("GENRE");
    return fields;
}

}  // namespace naming
