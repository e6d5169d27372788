#include "WavTagFields.h"

#include "FileSource.h"
#include "Id3Chunk.h"
#include "WavTagReader.h"

namespace gogo {

TagFields wavTagFields(const std::string &path) noexcept
{
    try {
        const WavTags tags = readWavTags(FileSource(path));
        if (tags.id3.empty())
            return tags.fields;
        const Id3Chunk chunk(tags.id3);
        TagFields fields;
        for (const auto &[key, texts] : carriedFields(chunk.tag.properties(), tags.fields)) {
            if (!texts.isEmpty())
                fields[key.to8Bit(true)] = texts.front().to8Bit(true);
        }
        return fields;
    } catch (...) {
        // A file the library refuses has no tags to name it by.
        return {};
    }
}

}  // namespace gogo
