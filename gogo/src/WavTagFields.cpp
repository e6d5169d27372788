#include "WavTagFields.h"

#include "FileSource.h"
#include "WavTagReader.h"

namespace gogo {

TagFields wavTagFields(const std::string &path) noexcept
{
    try {
        return readWavTags(FileSource(path)).fields;
    } catch (...) {
        // A file the library refuses has no tags to name it by.
        return {};
    }
}

}  // namespace gogo
