#pragma once

#include "CoverFile.h"
#include "InfoTag.h"
#include "WavTagReader.h"

#include <memory>
#include <optional>
#include <vector>

namespace gogo {

// What the ID3 tag in front of an MP3 is made of.
struct TagSources {
    WavTags wav;                   // the WAV's own tags (empty when not copied)
    std::optional<Picture> cover;  // the picture beside the WAV
    TagFields overrides;           // the caller's fields; an empty text removes the field
};

// One ID3v2.3 tag, built with TagLib: the frames of the WAV's ID3 chunk as
// they are, the INFO and bext fields where those say nothing, the caller's
// fields over all, the cover, and ReplayGain as TXXX frames. Text is written
// in Latin-1 where it fits and in UTF-16 with a byte-order mark where it does not.
class Id3Tag {
public:
    // Null when there would be no frame but ReplayGain's (then no tag is written).
    static std::unique_ptr<Id3Tag> compose(const TagSources &sources, bool withReplayGain);
    ~Id3Tag();

    // The tag's bytes; their size is fixed at composition, padding included.
    const std::vector<unsigned char> &bytes() const { return bytes_; }
    // Fills in the ReplayGain frames, where it was composed with them; the size stays.
    void setReplayGain(const ReplayGain &gain);

private:
    struct Frames;
    explicit Id3Tag(std::unique_ptr<Frames> frames);
    void render();

    std::unique_ptr<Frames> frames_;
    bool withReplayGain_ = false;
    std::vector<unsigned char> bytes_;
};

}  // namespace gogo
