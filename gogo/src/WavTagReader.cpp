#include "WavTagReader.h"

#include "TagText.h"

#include <array>
#include <cctype>
#include <cstring>
#include <map>
#include <optional>

namespace gogo {
namespace {

// Limits in bytes, 1 MiB and 16 MiB; a chunk of exactly the limit is still read.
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
// 256 + 2 * 32 = 320: the date follows both originator fields, and the time follows it at 330.
constexpr std::size_t kBextDateAt = kBextDescription + 2 * kBextOriginator;
constexpr std::size_t kBextDate = 10;
constexpr std::size_t kBextTime = 8;

constexpr std::size_t kInfoFieldHeader = 8;  // id and little-endian size

std::uint32_t le32(const unsigned char *bytes)
{
    return bytes[0] | bytes[1] << 8 | bytes[2] << 16 | static_cast<std::uint32_t>(bytes[3]) << 24;
}

// The texts of a LIST/INFO body by id, as bytes: each field is an id and a
// size before its text, padded to an even length; of two with one id the
// later counts. A field that runs past the body ends the list.
std::map<std::string, std::span<const unsigned char>> infoTexts(std::span<const unsigned char> list)
{
    std::map<std::string, std::span<const unsigned char>> texts;
    std::size_t at = 4;  // past "INFO"
    while (list.size() - at >= kInfoFieldHeader) {
        const std::uint32_t size = le32(&list[at + 4]);
        if (size > list.size() - at - kInfoFieldHeader)
            break;
        texts[std::string(reinterpret_cast<const char *>(&list[at]), 4)] = list.subspan(at + kInfoFieldHeader, size);
        at += kInfoFieldHeader + size + (size & 1);
        if (at > list.size())
            break;
    }
    return texts;
}

// Gives nullopt for a chunk that is absent or over the limit, judged by the declared size before
// anything is read. A read that throws is not caught here.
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
    // True when `count` digits stand at `at`; a range past the end of the text is false, not an
    // error.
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
    // digits(5, 2) comes first because it also proves that text[4] exists. "2024/03/09" becomes
    // "2024-03-09"; "20240309" has a digit where the separator belongs and gives just "2024", as
    // does "2024-3-9", whose month has one digit.
    if (digits(5, 2) && !std::isdigit(static_cast<unsigned char>(text[4]))) {
        date += '-' + text.substr(5, 2);
        if (digits(8, 2) && !std::isdigit(static_cast<unsigned char>(text[7])))
            date += '-' + text.substr(8, 2);
    }
    return date;
}

// Read here rather than by TagLib: its INFO reader takes the text's
// character set from a handler that is one for the whole process, and that a
// library has no business setting (nor an INFO text to leave to UTF-8 alone).
void readInfo(const std::vector<unsigned char> &list, TagFields &fields)
{
    if (list.size() < 4 || std::memcmp(list.data(), "INFO", 4) != 0)
        return;
    const auto texts = infoTexts(list);
    for (const auto &[id, property] : kInfoFields) {
        const auto found = texts.find(id);
        if (found == texts.end() || fields.contains(property))
            continue;
        const std::string text = riffText(found->second);
        if (text.empty())
            continue;
        if (std::strcmp(property, "DATE") != 0)
            fields[property] = text;
        else if (const auto date = isoDate(text))
            fields[property] = *date;
    }
}

void readBext(const std::vector<unsigned char> &bext, TagFields &fields)
{
    // The fields used here end at 320 + 10 + 8 = 338 bytes; a shorter body is passed over whole,
    // which keeps every subspan below in range.
    if (bext.size() < kBextDateAt + kBextDate + kBextTime)
        return;
    const auto text = [&](std::size_t at, std::size_t size) { return riffText(std::span(bext).subspan(at, size)); };
    const std::string description = text(0, kBextDescription);
    // try_emplace keeps a COMMENT that INFO has already set.
    if (!description.empty())
        fields.try_emplace("COMMENT", description);
    const std::string originator = text(kBextDescription, kBextOriginator);
    if (!originator.empty())
        fields.try_emplace("ENCODEDBY", originator);
    if (const auto date = isoDate(text(kBextDateAt, kBextDate))) {
        const std::string time = text(kBextDateAt + kBextDate, kBextTime);
        // The time is joined only to a full date: "2024-03-09" and "14:30:00" give
        // "2024-03-09T14:30:00", while a bare "2024" or a time of another length leaves the date
        // alone.
        fields.try_emplace("DATE", date->size() == kBextDate && time.size() == kBextTime ? *date + 'T' + time : *date);
    }
}

}  // namespace

WavTags readWavTags(const FileSource &source)
{
    const TagChunks &chunks = source.tagChunks();
    WavTags tags;
    // The lists are read before bext so that INFO wins where both have a field.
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
