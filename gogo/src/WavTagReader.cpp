#include "WavTagReader.h"

#include "TagText.h"

#include <taglib/infotag.h>

#include <array>
#include <cctype>
#include <cstring>
#include <optional>

namespace gogo {
namespace {

constexpr std::uint32_t kMaxTextChunk = 1 << 20;
constexpr std::uint32_t kMaxId3Chunk = 16 << 20;

// INFO ids in the order they are taken; the first of two for one field wins.
constexpr std::array<std::pair<const char *, const char *>, 10> kInfoFields{{{"INAM", "TITLE"},
                                                                             {"IART", "ARTIST"},
                                                                             {"IPRD", "ALBUM"},
                                                                             {"ICRD", "DATE"},
                                                                             {"ITRK", "TRACKNUMBER"},
                                                                             {"IPRT", "TRACKNUMBER"},
                                                                             {"IGNR", "GENRE"},
                                                                             {"ICMT", "COMMENT"},
                                                                             {"ICOP", "COPYRIGHT"},
                                                                             {"IENG", "ENGINEER"}}};

// bext: Description, Originator, OriginatorReference, OriginationDate, OriginationTime.
constexpr std::size_t kBextDescription = 256;
constexpr std::size_t kBextOriginator = 32;
constexpr std::size_t kBextDateAt = kBextDescription + 2 * kBextOriginator;
constexpr std::size_t kBextDate = 10;
constexpr std::size_t kBextTime = 8;

// INFO text has no declared character set: see riffText.
class RiffTextHandler final : public TagLib::RIFF::Info::StringHandler {
public:
    TagLib::String parse(const TagLib::ByteVector &data) const override
    {
        const auto *bytes = reinterpret_cast<const unsigned char *>(data.data());
        return {riffText({bytes, data.size()}), TagLib::String::UTF8};
    }
};

// TagLib keeps one handler for the whole process, and this reader lives in
// the library and in the programs that load it: each sets its own before it
// parses, since the last one set may be gone with an unloaded library.
void useRiffText()
{
    static const RiffTextHandler handler;
    TagLib::RIFF::Info::Tag::setStringHandler(&handler);
}

std::optional<std::vector<unsigned char>> body(const FileSource &source, const std::optional<ChunkPlace> &place,
                                               std::uint32_t limit)
{
    if (!place || place->size > limit)
        return std::nullopt;
    return source.bytesAt(place->offset, place->size);
}

// A date as ID3 takes it, yyyy[-mm[-dd]], from one whose parts any
// separator divides; nullopt when it does not start with a year.
std::optional<std::string> isoDate(const std::string &text)
{
    const auto digits = [&](std::size_t at, std::size_t count) {
        if (at + count > text.size())
            return false;
        for (std::size_t i = at; i < at + count; ++i) {
            if (!std::isdigit(static_cast<unsigned char>(text[i])))
                return false;
        }
        return true;
    };
    if (!digits(0, 4))
        return std::nullopt;
    std::string date = text.substr(0, 4);
    if (digits(5, 2) && !std::isdigit(static_cast<unsigned char>(text[4]))) {
        date += '-' + text.substr(5, 2);
        if (digits(8, 2) && !std::isdigit(static_cast<unsigned char>(text[7])))
            date += '-' + text.substr(8, 2);
    }
    return date;
}

void readInfo(const std::vector<unsigned char> &list, TagFields &fields)
{
    if (list.size() < 4 || std::memcmp(list.data(), "INFO", 4) != 0)
        return;
    useRiffText();
    const TagLib::RIFF::Info::Tag info(
        TagLib::ByteVector(reinterpret_cast<const char *>(list.data()), static_cast<unsigned int>(list.size())));
    const TagLib::RIFF::Info::FieldListMap map = info.fieldListMap();
    for (const auto &[id, property] : kInfoFields) {
        const auto found = map.find(id);
        if (found == map.end() || found->second.isEmpty() || fields.contains(property))
            continue;
        const std::string text = found->second.to8Bit(true);
        if (std::strcmp(property, "DATE") != 0)
            fields[property] = text;
        else if (const auto date = isoDate(text))
            fields[property] = *date;
    }
}

void readBext(const std::vector<unsigned char> &bext, TagFields &fields)
{
    if (bext.size() < kBextDateAt + kBextDate + kBextTime)
        return;
    const auto text = [&](std::size_t at, std::size_t size) { return riffText(std::span(bext).subspan(at, size)); };
    const std::string description = text(0, kBextDescription);
    if (!description.empty())
        fields.try_emplace("COMMENT", description);
    const std::string originator = text(kBextDescription, kBextOriginator);
    if (!originator.empty())
        fields.try_emplace("ENCODEDBY", originator);
    if (const auto date = isoDate(text(kBextDateAt, kBextDate))) {
        const std::string time = text(kBextDateAt + kBextDate, kBextTime);
        fields.try_emplace("DATE", date->size() == kBextDate && time.size() == kBextTime ? *date + 'T' + time : *date);
    }
}

}  // namespace

WavTags readWavTags(const FileSource &source)
{
    const TagChunks &chunks = source.tagChunks();
    WavTags tags;
    for (const ChunkPlace &list : chunks.lists) {
        if (const auto bytes = body(source, list, kMaxTextChunk))
            readInfo(*bytes, tags.fields);
    }
    if (const auto bytes = body(source, chunks.bext, kMaxTextChunk))
        readBext(*bytes, tags.fields);
    if (auto bytes = body(source, chunks.id3, kMaxId3Chunk))
        tags.id3 = std::move(*bytes);
    return tags;
}

}  // namespace gogo
