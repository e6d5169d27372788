// The RIFF walker over a file and over a stream that cannot seek: where the
// samples start, how big they are, and every way a WAV is refused.
#include "RiffWalker.h"
#include "WavBuilder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <optional>
#include <stdlib.h>
#include <string>
#include <tuple>
#include <unistd.h>
#include <variant>

using gogotest::Bytes;
using gogotest::fmtBody;
using gogotest::RiffBuilder;
using gogotest::SampleCoding;
using platform::RiffError;
using Reason = platform::RiffError::Reason;

namespace {

// A pipe: bytes come a few at a time, and what is passed over is gone.
class TrickleStream final : public platform::ByteStream {
public:
    explicit TrickleStream(Bytes bytes) : bytes_(std::move(bytes)) {}
    std::size_t read(void *buffer, std::size_t size) override
    {
        const std::size_t n = std::min({size, std::size_t{3}, bytes_.size() - position_});
        if (n > 0)  // an empty vector's data() may be null
            std::memcpy(buffer, bytes_.data() + position_, n);
        position_ += n;
        return n;
    }

private:
    Bytes bytes_;
    std::size_t position_ = 0;
};

// File can seek and Pipe cannot, which is why a case may expect different results from the two.
enum class Medium { File, Pipe };

// Runs the walk over the bytes as the medium carries them; also returns the
// bytes the stream gives right after the walk.
struct WalkResult {
    platform::WavHeader header;
    // Up to four bytes; fewer when the stream ends sooner.
    Bytes next;
};

class TemporaryFile {
public:
    // The name is removed as soon as the file is open, so the descriptor alone keeps the contents
    // alive and nothing is left in /tmp when a test fails. The write leaves the descriptor's
    // position at the end, and it is not rewound here.
    explicit TemporaryFile(const Bytes &bytes)
    {
        char name[] = "/tmp/riffwalker.XXXXXX";
        fd_ = ::mkstemp(name);
        ::unlink(name);
        EXPECT_EQ(::write(fd_, bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size()));
    }
    // With no name left, closing the descriptor also frees the file's storage.
    ~TemporaryFile() { ::close(fd_); }
    int fd() const { return fd_; }

private:
    int fd_ = -1;
};

// Lets a RiffError from the walk pass through to the caller, which the cases for refused files
// count on.
WalkResult walk(Medium medium, const Bytes &bytes)
{
    WalkResult result;
    Bytes next(4);
    if (medium == Medium::File) {
        const TemporaryFile file(bytes);
        platform::FileByteStream stream(file.fd());
        result.header = platform::readWavHeader(stream);
        next.resize(stream.read(next.data(), next.size()));
    } else {
        TrickleStream stream(bytes);
        result.header = platform::readWavHeader(stream);
        std::size_t got = 0;
        // The pipe gives at most three bytes a call, so four bytes need at least two calls. A read
        // of 0 ends the loop early, and the buffer is then cut to what came.
        while (got < next.size()) {
            const std::size_t n = stream.read(next.data() + got, next.size() - got);
            if (n == 0)
                break;
            got += n;
        }
        next.resize(got);
    }
    result.next = next;
    return result;
}

const SampleCoding kCd{};
// Eight different values, so that an offset wrong by even one byte shows when the first four are
// compared.
const Bytes kSamples = {1, 2, 3, 4, 5, 6, 7, 8};

struct Found {
    platform::PcmFormat format;
    std::uint64_t dataOffset;
    // Empty when the data chunk's size field does not tell the real size, as with 0xFFFFFFFF.
    std::optional<std::uint64_t> dataBytes;
};

struct WalkCase {
    // Becomes part of the test's name, so it must be unique and made of letters, digits and
    // underscores.
    const char *name;
    Bytes bytes;
    // What each medium gives: the layout, or the reason for refusing it.
    std::variant<Found, Reason> onFile;
    std::variant<Found, Reason> onPipe;
};

// GoogleTest finds this by its name and parameter type, and then prints the case's name in
// messages instead of dumping its bytes.
void PrintTo(const WalkCase &c, std::ostream *os)
{
    *os << c.name;
}

// In an extensible fmt body the GUID takes bytes 24 to 39. Index 0 changes the format code at its
// front, where 1 is PCM and 3 is float; index 15 spoils the last byte of the fixed part behind it.
Bytes extensibleWithGuidByte(std::size_t index, unsigned char value)
{
    Bytes fmt = fmtBody(SampleCoding{2, 48000, 24, false, true});
    fmt[24 + index] = value;
    return fmt;
}

Bytes fmtThenData(const Bytes &fmt, const Bytes &data = kSamples)
{
    return RiffBuilder().chunk("fmt ", fmt).chunk("data", data).bytes();
}

// Meant for shrinking: a size above the current one would append zeros. Cutting a fmt body before
// it is wrapped gives a whole chunk that is too short, while cutting the finished file gives a
// truncated one. The walker reports these two differently.
Bytes cut(Bytes bytes, std::size_t size)
{
    bytes.resize(size);
    return bytes;
}

const platform::PcmFormat kCdFormat{2, 44100, 16, false};
constexpr std::uint64_t kAfterPlainFmt = 12 + 8 + 16 + 8;
constexpr std::uint64_t kRf64Data = 12 + 8 + 28 + kAfterPlainFmt - 12;

// The samples behind an RF64 or BW64 header, whose `ds64` gives their size.
Bytes rf64(const std::string &form)
{
    Bytes file = gogotest::rf64Start(form, fmtBody(kCd), kSamples.size());
    file.insert(file.end(), kSamples.begin(), kSamples.end());
    return file;
}

std::vector<WalkCase> cases()
{
    const Found cd{kCdFormat, kAfterPlainFmt, kSamples.size()};
    const Found rf64Found{kCdFormat, kRf64Data, kSamples.size()};
    const Bytes good = fmtThenData(fmtBody(kCd));
    const Bytes dataFirst = RiffBuilder().chunk("data", kSamples).chunk("fmt ", fmtBody(kCd)).bytes();
    const Bytes oddChunk =
        RiffBuilder().chunk("junk", {9, 9, 9}).chunk("fmt ", fmtBody(kCd)).chunk("data", kSamples).bytes();
    const Bytes unknownSize =
        RiffBuilder().chunk("fmt ", fmtBody(kCd)).chunkClaiming("data", 0xFFFFFFFF, kSamples).bytes();
    const Bytes fmtWithTail = fmtThenData([] {
        Bytes fmt = fmtBody(kCd);
        fmt.insert(fmt.end(), {0, 0, 7});  // a longer plain fmt (odd: padded)
        return fmt;
    }());
    // The walk takes the first kMaxChunks chunks and no more.
    const auto afterEmptyChunks = [](std::size_t count) {
        RiffBuilder builder;
        for (std::size_t i = 0; i < count; ++i)
            builder.chunk("JUNK", {});
        return builder.chunk("fmt ", fmtBody(kCd)).chunk("data", kSamples).bytes();
    };
    const Found lastTaken{kCdFormat, kAfterPlainFmt + 8 * (platform::kMaxChunks - 2), kSamples.size()};
    return {
        {"PlainPcm", good, cd, cd},
        {"DataIsTheLastChunkTaken", afterEmptyChunks(platform::kMaxChunks - 2), lastTaken, lastTaken},
        {"DataPastTheLastChunkTaken", afterEmptyChunks(platform::kMaxChunks - 1), Reason::TooManyChunks,
         Reason::TooManyChunks},
        {"ExtensibleFloat", fmtThenData(fmtBody({1, 96000, 64, true, true})),
         Found{{1, 96000, 64, true}, 12 + 8 + 40 + 8, kSamples.size()},
         Found{{1, 96000, 64, true}, 12 + 8 + 40 + 8, kSamples.size()}},
        {"OddChunkPadded", oddChunk, Found{kCdFormat, 12 + kAfterPlainFmt, kSamples.size()},
         Found{kCdFormat, 12 + kAfterPlainFmt, kSamples.size()}},
        {"LongFmtPadded", fmtWithTail, Found{kCdFormat, kAfterPlainFmt + 4, kSamples.size()},
         Found{kCdFormat, kAfterPlainFmt + 4, kSamples.size()}},
        {"UnknownDataSize", unknownSize, Found{kCdFormat, kAfterPlainFmt, std::nullopt},
         Found{kCdFormat, kAfterPlainFmt, std::nullopt}},
        {"DataBeforeFmt", dataFirst, Found{kCdFormat, 12 + 8, kSamples.size()}, Reason::DataBeforeFormat},
        {"ExtensibleWrongGuid", fmtThenData(extensibleWithGuidByte(15, 0x72)), Reason::UnknownSubFormat,
         Reason::UnknownSubFormat},
        {"ExtensibleNotPcm", fmtThenData(extensibleWithGuidByte(0, 2)), Reason::UnsupportedEncoding,
         Reason::UnsupportedEncoding},
        {"ExtensibleCut", fmtThenData(cut(fmtBody({2, 44100, 16, false, true}), 30)), Reason::FormatTooShort,
         Reason::FormatTooShort},
        {"InconsistentBlockAlign", fmtThenData(fmtBody(kCd, -1, 6)), Reason::InconsistentSizes,
         Reason::InconsistentSizes},
        {"InconsistentByteRate", fmtThenData(fmtBody(kCd, 44100 * 2)), Reason::InconsistentSizes,
         Reason::InconsistentSizes},
        {"Adpcm", fmtThenData(gogotest::fmtBodyWithTag(2, 2, 44100, 4)), Reason::UnsupportedEncoding,
         Reason::UnsupportedEncoding},
        {"NineChannels", fmtThenData(gogotest::fmtBodyWithTag(1, 9, 44100, 16)), Reason::UnsupportedChannels,
         Reason::UnsupportedChannels},
        {"Float16", fmtThenData(gogotest::fmtBodyWithTag(3, 2, 44100, 16)), Reason::UnsupportedDepth,
         Reason::UnsupportedDepth},
        {"ZeroRate", fmtThenData(gogotest::fmtBodyWithTag(1, 2, 0, 16)), Reason::ZeroRate, Reason::ZeroRate},
        {"Empty", {}, Reason::Empty, Reason::Empty},
        {"ShortText", Bytes{'h', 'i', '\n'}, Reason::NotRiffWave, Reason::NotRiffWave},
        {"Rf64", rf64("RF64"), rf64Found, rf64Found},
        {"Bw64", rf64("BW64"), rf64Found, rf64Found},
        {"Rf64WithItsOwnDataSize",
         [] {
             Bytes file = gogotest::rf64Start("RF64", fmtBody(kCd), 4);
             file.resize(file.size() - 4);
             gogotest::putLe(file, 6, 4);  // a data size of its own: ds64's is for 0xFFFFFFFF only
             file.insert(file.end(), kSamples.begin(), kSamples.end());
             return file;
         }(),
         Found{kCdFormat, kRf64Data, 6}, Found{kCdFormat, kRf64Data, 6}},
        {"Rf64WithoutDs64",
         [] {
             Bytes file = RiffBuilder().chunk("fmt ", fmtBody(kCd)).chunkClaiming("data", 0xFFFFFFFF, kSamples).bytes();
             std::copy_n("RF64", 4, file.begin());
             return file;
         }(),
         Found{kCdFormat, kAfterPlainFmt, std::nullopt}, Found{kCdFormat, kAfterPlainFmt, std::nullopt}},
        {"ShortFmt", fmtThenData(Bytes(14, 1)), Reason::FormatTooShort, Reason::FormatTooShort},
        {"NotRiff", Bytes{'R', 'I', 'F', 'X', 0, 0, 0, 0, 'W', 'A', 'V', 'E'}, Reason::NotRiffWave,
         Reason::NotRiffWave},
        {"TruncatedRiffHeader", cut(good, 10), Reason::Truncated, Reason::Truncated},
        {"TruncatedChunkHeader", cut(good, 12 + 5), Reason::Truncated, Reason::Truncated},
        {"TruncatedFmt", cut(good, 12 + 8 + 10), Reason::Truncated, Reason::Truncated},
        {"NoData", RiffBuilder().chunk("fmt ", fmtBody(kCd)).bytes(), Reason::NoData, Reason::NoData},
        {"NoFmt", RiffBuilder().chunk("LIST", {1, 2}).bytes(), Reason::NoFormat, Reason::NoFormat},
    };
}

class RiffWalkerTest : public ::testing::TestWithParam<std::tuple<WalkCase, Medium>> {};

TEST_P(RiffWalkerTest, FindsTheSamplesOrTellsWhyNot)
{
    const auto &[c, medium] = GetParam();
    const std::variant<Found, Reason> &expected = medium == Medium::File ? c.onFile : c.onPipe;

    if (const auto *reason = std::get_if<Reason>(&expected)) {
        try {
            // The walk has to throw; coming back from it is the failure.
            walk(medium, c.bytes);
            ADD_FAILURE() << "accepted";
        } catch (const RiffError &error) {
            // Compared as integers so that a mismatch prints readable numbers, with the error's
            // own text beside them.
            EXPECT_EQ(static_cast<int>(error.reason()), static_cast<int>(*reason)) << error.what();
        }
        return;
    }
    const Found &found = std::get<Found>(expected);
    const WalkResult result = walk(medium, c.bytes);
    const platform::PcmFormat &format = result.header.format;
    EXPECT_EQ(format.channels, found.format.channels);
    EXPECT_EQ(format.sampleRate, found.format.sampleRate);
    EXPECT_EQ(format.bitsPerSample, found.format.bitsPerSample);
    EXPECT_EQ(format.isFloat, found.format.isFloat);
    EXPECT_EQ(result.header.dataOffset, found.dataOffset);
    EXPECT_EQ(result.header.dataBytes, found.dataBytes);
    // Fatal, because the slice below would otherwise run past the end of the bytes.
    ASSERT_LE(found.dataOffset + 4, c.bytes.size());
    const Bytes atOffset(c.bytes.begin() + static_cast<std::ptrdiff_t>(found.dataOffset),
                         c.bytes.begin() + static_cast<std::ptrdiff_t>(found.dataOffset + 4));
    EXPECT_EQ(atOffset, Bytes(kSamples.begin(), kSamples.begin() + 4));
    // Sequential readers go straight on with the samples (unless the file
    // had them first, before the format).
    const bool dataFirst = found.dataOffset == 12 + 8;
    if (!dataFirst) {
        EXPECT_EQ(result.next, atOffset);
    }
}

INSTANTIATE_TEST_SUITE_P(Wavs, RiffWalkerTest,
                         ::testing::Combine(::testing::ValuesIn(cases()),
                                            ::testing::Values(Medium::File, Medium::Pipe)),
                         [](const auto &info) {
                             // Gives names such as PlainPcm_File and PlainPcm_Pipe, one for each
                             // pair of case and medium.
                             return std::string(std::get<0>(info.param).name)
                                    + (std::get<1>(info.param) == Medium::File ? "_File" : "_Pipe");
                         });

TEST(RiffWalker, CallerMayReadTheRiffHeaderItself)
{
    const Bytes bytes = fmtThenData(fmtBody(kCd));
    const std::span<const unsigned char, platform::kRiffHeaderSize> riff(bytes.data(), 12);
    ASSERT_TRUE(platform::isRiffWave(riff));
    TrickleStream stream(Bytes(bytes.begin() + 12, bytes.end()));

    const platform::WavHeader header = platform::walkWavChunks(stream, riff);

    EXPECT_EQ(header.dataOffset, kAfterPlainFmt);
    EXPECT_EQ(header.format.channels, 2);
}

// What a visitor is shown: every chunk but `fmt ` and `data`, on a file
// also those after the samples (where tags often are), until what follows
// is no chunk; on a pipe the walk still ends at the samples.
struct VisitCase {
    const char *name;
    Bytes tail;  // after the data chunk
    std::vector<std::string> onFile;
};

// Notes each chunk shown as id@offset+size, where the offset is that of the chunk's body and not
// of its header. The layout found goes out through header.
std::vector<std::string> visited(Medium medium, const Bytes &bytes, platform::WavHeader &header)
{
    std::vector<std::string> ids;
    const auto note = [&](const platform::RiffChunk &chunk) {
        // The length is given because a chunk id is four characters with no terminator to rely on.
        ids.emplace_back(chunk.id, 4);
        ids.back() += "@" + std::to_string(chunk.offset) + "+" + std::to_string(chunk.size);
    };
    if (medium == Medium::File) {
        const TemporaryFile file(bytes);
        platform::FileByteStream stream(file.fd());
        header = platform::readWavHeader(stream, note);
    } else {
        TrickleStream stream(bytes);
        header = platform::readWavHeader(stream, note);
    }
    return ids;
}

TEST(RiffWalkerVisitor, ShowsTheChunksAroundTheSamples)
{
    const Bytes body3 = {'a', 'b', 'c'};
    // 12 bytes of RIFF header, 24 of fmt and 12 of LIST make 48, so the samples start at 56 and
    // end at 64.
    const Bytes prefix = RiffBuilder().chunk("fmt ", fmtBody(kCd)).chunk("LIST", {'I', 'N', 'F', 'O'}).bytes();
    const std::uint64_t dataAt = prefix.size() + 8;
    const std::uint64_t after = dataAt + kSamples.size();
    // The id3 body is at 64 + 8 = 72. Its 3 bytes and a pad byte end at 76, and the next header
    // puts the bext body at 84, which is after + 20. Zeros, or a chunk claiming more bytes than
    // are left, end the walk quietly and are not shown.
    const VisitCase cases[] = {
        {"NothingAfter", {}, {}},
        {"TwoChunks",
         RiffBuilder().chunk("id3 ", body3).chunk("bext", {1, 2}).bytes(),
         {"id3 @" + std::to_string(after + 8) + "+3", "bext@" + std::to_string(after + 20) + "+2"}},
        {"ZerosAfter", Bytes(64, 0), {}},
        {"CutShort", RiffBuilder().chunkClaiming("LIST", 100, body3).bytes(), {}},
    };
    for (const VisitCase &c : cases) {
        Bytes wav = RiffBuilder()
                        .chunk("fmt ", fmtBody(kCd))
                        .chunk("LIST", {'I', 'N', 'F', 'O'})
                        .chunk("data", kSamples)
                        .bytes();
        if (!c.tail.empty())
            wav.insert(wav.end(), c.tail.begin() + 12, c.tail.end());  // the tail's chunks without its RIFF header
        // The LIST body is the last 4 bytes of the prefix, hence the offset 44.
        std::vector<std::string> onFile{"LIST@" + std::to_string(prefix.size() - 4) + "+4"};
        onFile.insert(onFile.end(), c.onFile.begin(), c.onFile.end());

        platform::WavHeader header;
        EXPECT_EQ(visited(Medium::File, wav, header), onFile) << c.name;
        EXPECT_EQ(header.dataOffset, dataAt) << c.name;
        EXPECT_EQ(header.dataBytes, kSamples.size()) << c.name;
        // The pipe shows only the LIST chunk in front of the samples, whatever the tail holds.
        EXPECT_EQ(visited(Medium::Pipe, wav, header), std::vector<std::string>{onFile.front()}) << c.name;
        EXPECT_EQ(header.dataOffset, dataAt) << c.name;
    }
}

// An RF64's `data` ends where `ds64` says: the tags behind it are found.
TEST(RiffWalkerVisitor, ShowsTheChunksAfterTheSamplesOfAnRf64)
{
    Bytes wav = rf64("RF64");
    const std::size_t after = wav.size();
    const Bytes tail = RiffBuilder().chunk("id3 ", {1, 2, 3}).bytes();
    wav.insert(wav.end(), tail.begin() + 12, tail.end());

    platform::WavHeader header;
    EXPECT_EQ(visited(Medium::File, wav, header), std::vector<std::string>{"id3 @" + std::to_string(after + 8) + "+3"});
    EXPECT_EQ(header.dataBytes, kSamples.size());
}

TEST(RiffWalkerVisitor, TakesUpToEightChannelsWithTheirMask)
{
    SampleCoding coding;
    coding.channels = 6;
    // A plain fmt body has no field for a channel mask. The mask 0x60F has six bits set, one for
    // each channel.
    coding.extensible = true;
    coding.channelMask = 0x60F;
    const WalkResult result = walk(Medium::File, fmtThenData(fmtBody(coding)));
    EXPECT_EQ(result.header.format.channels, 6);
    EXPECT_EQ(result.header.format.channelMask, 0x60Fu);
}

// The bound on chunks is for finding the samples: many chunks after them
// end the search for tags, not the file.
TEST(RiffWalkerVisitor, ManyChunksAfterTheSamplesAreNoRefusal)
{
    RiffBuilder builder;
    builder.chunk("fmt ", fmtBody(kCd)).chunk("data", kSamples);
    for (int i = 0; i < 1100; ++i)
        builder.chunk("JUNK", {});
    std::size_t shown = 0;
    const TemporaryFile file(builder.bytes());
    platform::FileByteStream stream(file.fd());

    const platform::WavHeader header =
        platform::readWavHeader(stream, [&shown](const platform::RiffChunk &) { ++shown; });

    EXPECT_EQ(header.dataOffset, kAfterPlainFmt);
    EXPECT_EQ(header.dataBytes, kSamples.size());
    EXPECT_EQ(shown, platform::kMaxChunks - 2);
}

// Sparse files past 4 GiB: a 32-bit data size that wrapped is read to the
// end of the file only where the file is longer by whole multiples of 2^32.
struct WrapCase {
    const char *name;
    std::uint64_t samples;   // the sample bytes in the file
    std::uint64_t trailing;  // bytes after them
    std::optional<std::uint64_t> found;
    bool wrapped;
};

TEST(RiffWalkerWrappedSize, TakesTheSamplesToTheEndOnlyWhereTheSizeWrapped)
{
    constexpr std::uint64_t span = std::uint64_t{1} << 32;
    const std::uint64_t big = span + 0x18244F00;  // about 4.4 GiB
    const WrapCase cases[] = {
        {"WrappedOnce", big, 0, big, true},
        {"WrappedTwice", 2 * span + 6, 0, 2 * span + 6, true},
        {"WrappedOddWithPad", big + 1, 1, big + 1, true},
        {"LongerByNoMultiple", big, 10, big % span, false},
        {"NotLonger", 0x18244F00, 0, 0x18244F00, false},
        {"StreamingSize", big, 0, std::nullopt, false},
    };
    for (const WrapCase &c : cases) {
        const std::uint32_t declared = c.found ? static_cast<std::uint32_t>(c.samples % span) : 0xFFFFFFFF;
        const TemporaryFile file(RiffBuilder().chunk("fmt ", fmtBody(kCd)).chunkClaiming("data", declared, {}).bytes());
        ASSERT_EQ(::ftruncate(file.fd(), static_cast<off_t>(kAfterPlainFmt + c.samples + c.trailing)), 0);
        platform::FileByteStream stream(file.fd());

        const platform::WavHeader header = platform::readWavHeader(stream, [](const platform::RiffChunk &) {});

        EXPECT_EQ(header.dataBytes, c.found) << c.name;
        EXPECT_EQ(header.wrappedSize, c.wrapped) << c.name;
        EXPECT_EQ(header.bytesIn(stream.size()), c.found.value_or(c.samples)) << c.name;
    }
}

}  // namespace
