/*
 * Parses an ID3v2 tag out of bytes held in memory, and adds the WAV's other text fields where that
 * tag lacks them.
 */
#include "Id3Chunk.h"

namespace gogo {

// Each member reads through the one before it, so their declaration order matters.
Id3Chunk::Id3Chunk(const std::vector<unsigned char> &bytes)
    : stream(TagLib::ByteVector(reinterpret_cast<const char *>(bytes.data()), static_cast<unsigned int>(bytes.size())))
    , file(&stream)
    , tag(&file, 0)
{}

TagLib::PropertyMap carriedFields(const TagLib::PropertyMap &chunk, const TagFields &wav)
{
    TagLib::PropertyMap fields = chunk;
    for (const auto &[key, text] : wav) {
        const TagLib::String name(key, TagLib::String::UTF8);
        if (!fields.contains(name))
            fields.insert(name, TagLib::StringList(TagLib::String(text, TagLib::String::UTF8)));
    }
    return fields;
}

}  // namespace gogo
