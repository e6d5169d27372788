// The WAV's tags in the MP3: INFO, bext and an ID3 chunk read, a cover file
// beside the WAV taken, one ID3v2.3 tag written in front of the stream, as
// another reader (mutagen) sees it; the stream behind it unchanged.
#include "GogoTestSupport.h"
#include "Mp3Decoder.h"
#include "TagReader.h"

#include <taglib/infotag.h>

#include <filesystem>
#include <map>
#include <optional>

using namespace gogotest;

namespace {

constexpr int64_t kFrames = 44100;

Bytes bytesOf(const std::string &text)
{
    return {text.begin(), text.end()};
}

Bytes padded(const std::string &text, std::size_t size)
{
    Bytes bytes = bytesOf(text);
    bytes.resize(size, 0);
    return bytes;
}

// bext: Description, Originator, OriginatorReference, OriginationDate, OriginationTime, and the rest zeros.
Bytes bext(const std::string &description, const std::string &originator, const std::string &date,
           const std::string &time)
{
    Bytes body;
    for (const Bytes &part : {padded(description, 256), padded(originator, 32), padded("", 32), padded(date, 10),
                              padded(time, 8), padded("", 602 - 338)})
        body.insert(body.end(), part.begin(), part.end());
    return body;
}

const Bytes kJpeg = {0xFF, 0xD8, 0xFF, 0xE0, 1, 2, 3, 4, 5, 6, 7, 8};
const Bytes kPng = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n', 9, 9, 9, 9};

Bytes picture(const Bytes &jpeg)
{
    Bytes body{0};
    const Bytes mime = bytesOf(std::string("image/jpeg") + '\0');
    body.insert(body.end(), mime.begin(), mime.end());
    body.push_back(0);  // other picture
    body.push_back(0);  // empty description
    body.insert(body.end(), jpeg.begin(), jpeg.end());
    return id3Frame("APIC", body);
}

struct Chunk {
    std::string id;
    Bytes body;
};

struct CoverFile {
    std::string name;
    Bytes bytes;
};

struct TagCase {
    const char *name;
    std::vector<Chunk> chunks;  // after `data`, where most writers put their tags
    std::optional<CoverFile> cover;
    std::vector<Item> items;
    std::map<std::string, std::string> expected;  // every frame the reader sees
};

void PrintTo(const TagCase &c, std::ostream *os)
{
    *os << c.name;
}

constexpr char kEmptyText[] = "";
const std::string kApicOfChunk = "image/jpeg|3|12|ffd8ffe0";

const TagCase kCases[] = {
    {"InfoInUtf8",
     {{"LIST", infoList({{"INAM", "Caf\xC3\xA9"},
                         {"IART", "Artist"},
                         {"IPRD", "Album"},
                         {"ICRD", "2019-05-06"},
                         {"ITRK", "3/12"},
                         {"IGNR", "Jazz"},
                         {"ICMT", "A comment  "},
                         {"ICOP", "(c) Someone"}})}},
     std::nullopt,
     {},
     {{"TIT2", "Caf\xC3\xA9|0"},
      {"TPE1", "Artist|0"},
      {"TALB", "Album|0"},
      {"TDRC", "2019-05-06|0"},
      {"TRCK", "3/12|0"},
      {"TCON", "Jazz|0"},
      {"COMM", "A comment|0"},
      {"TCOP", "(c) Someone|0"}}},
    // Not UTF-8: Windows-1252, and a euro sign that Latin-1 cannot hold goes out as UTF-16.
    {"InfoInWindows1252",
     {{"LIST", infoList({{"INAM", "Caf\xE9"}, {"IART", "5 \x80 band"}})}},
     std::nullopt,
     {},
     {{"TIT2", "Caf\xC3\xA9|0"}, {"TPE1", "5 \xE2\x82\xAC band|1"}}},
    {"BextOnly",
     {{"bext", bext("Field recording", "ZOOM H5", "2020-01-02", "03:04:05")}},
     std::nullopt,
     {},
     {{"COMM", "Field recording|0"}, {"TENC", "ZOOM H5|0"}, {"TDRC", "2020-01-02 03:04:00|0"}}},
    {"Id3ChunkWithPicture",
     {{"id3 ", id3v24({id3Frame("TIT2", utf8Text("Chunk \xC3\xA9")), picture(kJpeg)})}},
     std::nullopt,
     {},
     {{"TIT2", "Chunk \xC3\xA9|0"}, {"APIC", kApicOfChunk}}},
    {"CoverFileBeside",
     {{"LIST", infoList({{"INAM", "Title"}})}},
     CoverFile{"Cover.PNG", kPng},
     {},
     {{"TIT2", "Title|0"}, {"APIC", "image/png|3|12|89504e47"}}},
    {"CoverFileAlone", {}, CoverFile{"folder.jpeg", kJpeg}, {}, {{"APIC", "image/jpeg|3|12|ffd8ffe0"}}},
    // The ID3 chunk wins over INFO, INFO over bext; the chunk's picture over the file.
    {"AllTogether",
     {{"LIST", infoList({{"INAM", "Info title"}, {"IART", "Info artist"}, {"ICRD", "2001"}})},
      {"bext", bext("Bext description", "Recorder", "2002-02-02", "02:02:02")},
      {"ID3 ", id3v24({id3Frame("TIT2", utf8Text("Chunk title")), picture(kJpeg)})}},
     CoverFile{"cover.jpg", Bytes(kJpeg.rbegin(), kJpeg.rend())},
     {},
     {{"TIT2", "Chunk title|0"},
      {"TPE1", "Info artist|0"},
      {"TDRC", "2001|0"},
      {"COMM", "Bext description|0"},
      {"TENC", "Recorder|0"},
      {"APIC", kApicOfChunk}}},
    {"CallerFieldsOverride",
     {{"LIST", infoList({{"INAM", "Info title"}, {"IART", "Info artist"}, {"IPRD", "Info album"}})}},
     std::nullopt,
     {{GOGO_ITEM_TAG_FIELD, GOGO_TAG_TITLE, 0, "Given title"},
      {GOGO_ITEM_TAG_FIELD, GOGO_TAG_ALBUM, reinterpret_cast<uintptr_t>(kEmptyText)},
      {GOGO_ITEM_TAG_FIELD, GOGO_TAG_GENRE, 0, "17"},
      {GOGO_ITEM_TAG_FIELD, GOGO_TAG_TRACK, 0, "4"}},
     {{"TIT2", "Given title|0"}, {"TPE1", "Info artist|0"}, {"TCON", "Rock|0"}, {"TRCK", "4|0"}}},
    {"CopyingOff",
     {{"LIST", infoList({{"INAM", "Info title"}})}},
     CoverFile{"front.jpg", kJpeg},
     {{GOGO_ITEM_COPY_TAGS, 0}},
     {}},
    {"CopyingOffWithCallerFields",
     {{"LIST", infoList({{"INAM", "Info title"}})}},
     std::nullopt,
     {{GOGO_ITEM_COPY_TAGS, 0}, {GOGO_ITEM_TAG_FIELD, GOGO_TAG_ARTIST, 0, "Given"}},
     {{"TPE1", "Given|0"}}},
    {"OtherListsOnly", {{"LIST", bytesOf("adtl")}}, std::nullopt, {}, {}},
    // A text of odd length is padded to the next field; of two with one id
    // the later counts; a field whose size runs past the list ends it.
    {"InfoPaddedRepeatedAndCut",
     {{"LIST",
       [] {
           Bytes list = infoList({{"INAM", "Odd"}, {"IART", "Old"}, {"IPRD", "Kept"}, {"IART", "New"}});
           const Bytes cut = {'I', 'G', 'N', 'R', 0xFF, 0, 0, 0, 'R', 'o'};
           list.insert(list.end(), cut.begin(), cut.end());
           return list;
       }()}},
     std::nullopt,
     {},
     {{"TIT2", "Odd|0"}, {"TPE1", "New|0"}, {"TALB", "Kept|0"}}},
};

Bytes wavWith(const std::vector<Chunk> &chunks, int64_t frames)
{
    const SampleCoding coding;
    RiffBuilder wav;
    wav.chunk("fmt ", fmtBody(coding)).chunk("data", toneSamples(coding, frames, 440));
    for (const Chunk &chunk : chunks)
        wav.chunk(chunk.id, chunk.body);
    return wav.bytes();
}

// The MP3 stream behind the ID3 tag, if any.
Bytes streamOf(const Bytes &mp3)
{
    if (mp3.size() < 10 || mp3[0] != 'I' || mp3[1] != 'D' || mp3[2] != '3')
        return mp3;
    const std::size_t size = static_cast<std::size_t>(mp3[6]) << 21 | static_cast<std::size_t>(mp3[7]) << 14
                             | static_cast<std::size_t>(mp3[8]) << 7 | mp3[9];
    return {mp3.begin() + static_cast<std::ptrdiff_t>(10 + size), mp3.end()};
}

class TagTest : public GogoTest, public ::testing::WithParamInterface<TagCase> {
protected:
    Bytes encode(const std::string &wav, const std::string &mp3, std::vector<Item> extra, int processors = 1)
    {
        std::vector<Item> items = fileItems(path(wav), path(mp3));
        items.push_back({GOGO_ITEM_PROCESSORS, static_cast<uint32_t>(processors)});
        items.insert(items.end(), extra.begin(), extra.end());
        const EncodeOutcome outcome = runEncode(items);
        EXPECT_EQ(outcome.detect, GOGO_OK);
        EXPECT_EQ(outcome.lastResult, GOGO_END);
        return readFile(path(mp3));
    }

    void writeCase(const TagCase &c, int64_t frames)
    {
        writeFile(path("in.wav"), wavWith(c.chunks, frames));
        if (c.cover)
            writeFile(path(c.cover->name), c.cover->bytes);
    }

    // Every frame the reader sees, ReplayGain's set aside.
    static std::map<std::string, std::string> withoutGain(std::map<std::string, std::string> frames)
    {
        frames.erase("TXXX:REPLAYGAIN_TRACK_GAIN");
        frames.erase("TXXX:REPLAYGAIN_TRACK_PEAK");
        frames.erase("version");
        return frames;
    }
};

TEST_P(TagTest, ReaderSeesTheFieldsAndTheStreamStaysAsItWas)
{
    const TagCase &c = GetParam();
    writeCase(c, kFrames);
    const Bytes tagged = encode("in.wav", "tagged.mp3", c.items);
    const Bytes plain = encode("in.wav", "plain.mp3", {{GOGO_ITEM_COPY_TAGS, 0}});

    const auto frames = readId3(path("tagged.mp3"));
    EXPECT_EQ(withoutGain(frames), c.expected);
    if (!c.expected.empty()) {
        EXPECT_EQ(frames.at("version"), "2.3");
        EXPECT_TRUE(frames.contains("TXXX:REPLAYGAIN_TRACK_GAIN"));
    } else {
        EXPECT_TRUE(frames.empty());
        EXPECT_EQ(tagged, plain);
    }
    // Info tag, byte counts, seek table and CRCs as without the tag in front.
    EXPECT_EQ(streamOf(tagged), plain);
    EXPECT_EQ(decodeMp3(tagged).frames(), static_cast<std::size_t>(kFrames));
}

INSTANTIATE_TEST_SUITE_P(Sources, TagTest, ::testing::ValuesIn(kCases),
                         [](const auto &info) { return std::string(info.param.name); });

using ParallelTagTest = TagTest;

// TagLib's INFO text handler is one for the whole process: the library reads
// its INFO text without it, and leaves a host program's own where it is.
class MarkingHandler final : public TagLib::RIFF::Info::StringHandler {
public:
    TagLib::String parse(const TagLib::ByteVector &) const override { return "host's"; }
};

TEST_F(ParallelTagTest, TheHostProgramsInfoHandlerStaysItsOwn)
{
    static const MarkingHandler hosts;
    TagLib::RIFF::Info::Tag::setStringHandler(&hosts);
    writeCase(kCases[1], kFrames);  // Windows-1252 text
    encode("in.wav", "tagged.mp3", {});
    const Bytes list = infoList({{"INAM", "Title"}});
    const TagLib::RIFF::Info::Tag info(
        TagLib::ByteVector(reinterpret_cast<const char *>(list.data()), static_cast<unsigned int>(list.size())));
    TagLib::RIFF::Info::Tag::setStringHandler(nullptr);

    EXPECT_EQ(info.title().to8Bit(true), "host's");
    EXPECT_EQ(withoutGain(readId3(path("tagged.mp3"))), kCases[1].expected);
}

// Several encoders: the same tag in front of the joined stream.
TEST_F(ParallelTagTest, JoinedStreamGetsTheTagToo)
{
    const TagCase &c = kCases[6];  // all together
    constexpr int64_t kLong = 44100 * 12;
    writeCase(c, kLong);
    const Bytes tagged = encode("in.wav", "tagged.mp3", {}, 2);
    const Bytes plain = encode("in.wav", "plain.mp3", {{GOGO_ITEM_COPY_TAGS, 0}}, 2);

    EXPECT_EQ(withoutGain(readId3(path("tagged.mp3"))), c.expected);
    EXPECT_EQ(streamOf(tagged), plain);
    EXPECT_EQ(decodeMp3(tagged).frames(), static_cast<std::size_t>(kLong));
}

// The folder's cover names are kept between encodes (a batch of short files
// would list a large folder once a file): a cover that comes or goes between
// two encodes is seen by the second.
TEST_F(ParallelTagTest, ACoverThatComesOrGoesBetweenEncodesIsSeen)
{
    writeCase(kCases[0], kFrames);
    const auto hasCover = [&](const std::string &mp3) {
        encode("in.wav", mp3, {});
        return readId3(path(mp3)).contains("APIC");
    };
    EXPECT_FALSE(hasCover("1.mp3"));
    writeFile(path("Cover.JPG"), kJpeg);
    EXPECT_TRUE(hasCover("2.mp3"));
    EXPECT_TRUE(hasCover("3.mp3"));
    ASSERT_EQ(std::rename(path("Cover.JPG").c_str(), path("notes.jpg").c_str()), 0);
    EXPECT_FALSE(hasCover("4.mp3"));
    ASSERT_EQ(std::rename(path("notes.jpg").c_str(), path("folder.jpg").c_str()), 0);
    EXPECT_TRUE(hasCover("5.mp3"));
}

// RIFF containers carry no ID3 tag in front of their chunks.
TEST_F(ParallelTagTest, RiffOutputHasNoId3Tag)
{
    writeCase(kCases[0], kFrames);
    const Bytes riff = encode("in.wav", "out.wav", {{GOGO_ITEM_OUTPUT_FORMAT, 1}});
    ASSERT_GE(riff.size(), 4u);
    EXPECT_EQ(std::string(riff.begin(), riff.begin() + 4), "RIFF");
}

}  // namespace
