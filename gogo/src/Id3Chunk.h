#pragma once

#include "WavTagFields.h"

#include <taglib/id3v2tag.h>
#include <taglib/tbytevectorstream.h>
#include <taglib/tfile.h>
#include <taglib/tpropertymap.h>

#include <vector>

namespace gogo {

// The ID3v2 tag of a WAV's `id3 ` chunk, parsed out of the chunk's bytes
// (TagLib reads an ID3v2 tag only out of a file: this one is the bytes).
struct Id3Chunk {
    explicit Id3Chunk(const std::vector<unsigned char> &bytes);

    class Bytes final : public TagLib::File {
    public:
        explicit Bytes(TagLib::IOStream *stream) : TagLib::File(stream) {}
        TagLib::Tag *tag() const override { return nullptr; }
        TagLib::AudioProperties *audioProperties() const override { return nullptr; }
        bool save() override { return false; }
    };

    TagLib::ByteVectorStream stream;
    Bytes file;
    TagLib::ID3v2::Tag tag;
};

// The text fields the MP3's tag carries from the WAV: the chunk's as they
// are, INFO's and bext's (`wav`) where the chunk has none.
TagLib::PropertyMap carriedFields(const TagLib::PropertyMap &chunk, const TagFields &wav);

}  // namespace gogo
