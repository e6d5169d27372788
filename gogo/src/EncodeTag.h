#pragma once

#include "EncoderSettings.h"
#include "FileSource.h"
#include "Id3Tag.h"

#include <memory>

namespace gogo {

// The ID3 tag an encode writes in front of its MP3 stream: the source's tags
// and cover (item 40), the caller's fields (item 42), and ReplayGain frames
// (item 41) where the output can go back to fill them in. Null for a RIFF
// container, or when there is nothing to say. `source` is null for memory input.
std::unique_ptr<Id3Tag> encodeTag(const EncoderSettings &settings, const FileSource *source, bool canGoBack);

}  // namespace gogo
