/*
 * Gathers the text and picture for the tag in front of a plain MP3: the WAV's own tags and the
 * cover beside it, then the caller's fields as overrides, all handed to Id3Tag::compose().
 */
#include "EncodeTag.h"

#include <taglib/id3v1genres.h>

#include <algorithm>
#include <cctype>

namespace gogo {
namespace {

constexpr int kId3v1Genres = 192;

const char *propertyOf(int field)
{
    switch (field) {
    case GOGO_TAG_TITLE: return "TITLE";
    case GOGO_TAG_ARTIST: return "ARTIST";
    case GOGO_TAG_ALBUM: return "ALBUM";
    case GOGO_TAG_YEAR: return "DATE";
    case GOGO_TAG_TRACK: return "TRACKNUMBER";
    case GOGO_TAG_GENRE: return "GENRE";
    default: return "COMMENT";
    }
}

// A genre given as an ID3v1 number becomes its name, as lame takes it.
std::string genreText(const std::string &text)
{
    // At most three digits, so std::stoi below cannot overflow. "17" becomes "Rock", while "200"
    // lies past the last genre number and stays as typed.
    if (text.empty() || text.size() > 3
        || !std::all_of(text.begin(), text.end(), [](unsigned char c) { return std::isdigit(c); }))
        return text;
    const int number = std::stoi(text);
    return number < kId3v1Genres ? TagLib::ID3v1::genre(number).to8Bit(true) : text;
}

}  // namespace

std::unique_ptr<Id3Tag> encodeTag(const EncoderSettings &settings, const FileSource *source, bool canGoBack)
{
    if (settings.outputFormat != OutputFormat::Mp3)
        return nullptr;
    TagSources sources;
    if (settings.copyTags && source) {
        sources.wav = readWavTags(*source);
        if (const auto *path = std::get_if<std::string>(&settings.input))
            sources.cover = coverBeside(*path);
    }
    for (const auto &[field, text] : settings.tagFields)
        sources.overrides[propertyOf(field)] = field == GOGO_TAG_GENRE ? genreText(text) : text;
    // ReplayGain needs an output that can be rewritten, since the gain is known only after the
    // last frame is encoded.
    return Id3Tag::compose(sources, settings.replayGain && canGoBack);
}

}  // namespace gogo
