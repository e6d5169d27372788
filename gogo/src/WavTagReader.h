#pragma once

#include "FileSource.h"
#include "WavTagFields.h"

#include <vector>

namespace gogo {

// What a WAV says about itself in its tag chunks.
struct WavTags {
    TagFields fields;                // LIST/INFO, and bext where INFO says nothing
    std::vector<unsigned char> id3;  // the `id3 ` chunk: a whole ID3v2 tag, or empty
};

// Reads the tag chunks the RIFF walk found: INFO and bext here, the ID3
// chunk as it is. Chunks too large to be tags are passed over.
// Throws GogoError(GOGO_ERR_READ).
WavTags readWavTags(const FileSource &source);

}  // namespace gogo
