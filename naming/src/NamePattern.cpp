#include "NamePattern.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <optional>
#include <utility>

namespace naming {
namespace {

constexpr std::string_view mp3Extension = ".mp3";

// Characters that FAT, exFAT, NTFS and SMB shares refuse, where MP3s often
// end up, besides "/" and the control characters.
bool refused(unsigned char c)
{
    return c < 0x20 || c == 0x7F || std::string_view(R"(/\:*?"<>|)").find(char(c)) != std::string_view::npos;
}

// Tag text as one file name: refused characters become "_", blanks and dots
// at its ends go (Windows drops trailing ones), and "." or ".." cannot remain.
std::string cleaned(std::string_view text)
{
    std::string name;
    for (const char c : text)
        name += refused(static_cast<unsigned char>(c)) ? '_' : c;
    const auto edge = [](char c) { return c == ' ' || c == '.'; };
    const auto first = std::find_if_not(name.begin(), name.end(), edge);
    const auto last = std::find_if_not(name.rbegin(), name.rend(), edge).base();
    return first < last ? std::string(first, last) : std::string();
}

// Cut to `limit` bytes without splitting a UTF-8 character.
std::string cut(std::string text, std::size_t limit)
{
    if (text.size() <= limit)
        return text;
    std::size_t end = limit;
    while (end > 0 && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80)
        --end;
    text.resize(end);
    return text;
}

// {track} has two digits where the tag holds a number ("3" or "3/12").
std::string trackText(const std::string &track)
{
    const std::string number = track.substr(0, track.find('/'));
    if (number.empty() || number.size() > 9
        || !std::all_of(number.begin(), number.end(), [](unsigned char c) { return std::isdigit(c) != 0; }))
        return track;
    const std::string digits = std::to_string(std::stoul(number));
    return digits.size() < 2 ? '0' + digits : digits;
}

// {year}: the year of a date ("2003-05-01" gives 2003).
std::string yearText(const std::string &date)
{
    return date.size() >= 4
                   && std::all_of(date.begin(), date.begin() + 4, [](unsigned char c) { return std::isdigit(c) != 0; })
               ? date.substr(0, 4)
               : date;
}

constexpr std::array<std::string_view, 6> tagTokens{"{artist}", "{album}", "{title}", "{track}", "{year}", "{genre}"};

// Only a pattern with a tag token needs the WAV's tags read.
bool needsTags(std::string_view pattern)
{
    return std::any_of(tagTokens.begin(), tagTokens.end(),
                       [&](std::string_view token) { return pattern.find(token) != std::string_view::npos; });
}

// The text a token stands for; nullopt for a word that is no token, which stays as typed.
std::optional<std::string> tokenText(std::string_view token, const NameFields &fields)
{
    // {name} and {folder} are names that exist already: kept as they are.
    if (token == "name")
        return fields.name;
    if (token == "folder")
        return fields.folder.empty() ? fields.name : fields.folder;
    const std::array<std::pair<std::string_view, std::string>, 6> tags{{{"artist", fields.artist},
                                                                        {"album", fields.album},
                                                                        {"title", fields.title},
                                                                        {"track", trackText(fields.track)},
                                                                        {"year", yearText(fields.year)},
                                                                        {"genre", fields.genre}}};
    for (const auto &[word, text] : tags) {
        if (token == word) {
            const std::string clean = cleaned(text);
            return clean.empty() ? fields.name : clean;
        }
    }
    return std::nullopt;
}

// One name of the pattern (between slashes), its tokens replaced.
std::string expandName(std::string_view part, const NameFields &fields)
{
    std::string name;
    while (!part.empty()) {
        const std::size_t open = part.find('{');
        const std::size_t close = open == std::string_view::npos ? open : part.find('}', open);
        if (close == std::string_view::npos) {
            name += part;
            break;
        }
        name += part.substr(0, open);
        const std::string_view token = part.substr(open + 1, close - open - 1);
        const std::optional<std::string> text = tokenText(token, fields);
        name += text ? *text : std::string(part.substr(open, close - open + 1));
        part.remove_prefix(close + 1);
    }
    return name;
}

}  // namespace

std::string expandPattern(std::string_view pattern, const NameFields &fields, std::size_t nameLimit)
{
    std::string path;
    std::size_t start = 0;
    for (std::size_t slash = pattern.find('/'); slash != std::string_view::npos; slash = pattern.find('/', start)) {
        // A folder name that comes out empty, ".", or ".." is left out: the
        // MP3 stays below the chosen folder.
        const std::string folder = cut(expandName(pattern.substr(start, slash - start), fields), nameLimit);
        if (!folder.empty() && folder != "." && folder != "..")
            path += folder + '/';
        start = slash + 1;
    }
    std::string last = expandName(pattern.substr(start), fields);
    return path + cut(std::move(last), nameLimit - mp3Extension.size()) + std::string(mp3Extension);
}

std::string subfolderBelow(const std::string &source, const std::vector<std::string> &roots)
{
    for (const std::string &root : roots) {
        const std::string prefix = root.ends_with('/') ? root : root + '/';
        if (source.starts_with(prefix)) {
            const std::string below = source.substr(prefix.size());
            const std::size_t slash = below.rfind('/');
            return slash == std::string::npos ? std::string() : below.substr(0, slash);
        }
    }
    return {};
}

std::string destinationFor(const OutputPlace &place, const std::string &source, const std::string &subfolder)
{
    const std::size_t slash = source.rfind('/');
    const std::size_t nameStart = slash == std::string::npos ? 0 : slash + 1;
    const std::string_view pattern = place.pattern.empty() ? defaultPattern : std::string_view(place.pattern);
    const NameFields fields = needsTags(pattern) ? nameFieldsOf(source) : fileNameFields(source);
    std::string folder = place.folder.empty() ? source.substr(0, nameStart) : place.folder;
    if (!folder.empty() && !folder.ends_with('/'))
        folder += '/';
    if (!place.folder.empty() && place.keepStructure && !subfolder.empty())
        folder += subfolder + '/';
    // Beside the WAV under its own name the path is the one it has always
    // been, uncut: a name too long for the file system fails as it did.
    const bool asAlways = place.folder.empty() && pattern == defaultPattern;
    return folder + expandPattern(pattern, fields, asAlways ? std::string::npos : defaultNameLimit);
}

}  // namespace naming
