// Reading WAV sources: every supported coding encodes to the same tone, odd
// layouts are walked, and what cannot be encoded is refused before any output.
#include "GogoTestSupport.h"
#include "Mp3Decoder.h"

#include <cmath>
#include <condition_variable>
#include <cstdio>
#include <fcntl.h>
#include <filesystem>
#include <mutex>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

using namespace gogotest;

namespace {

// Also the base for the other channels: expectSameAudio looks for kTone * (1 + c / 2), so 440 Hz
// in channel 0 and 660 Hz in channel 1.
constexpr double kTone = 440.0;

// Detects a file encode and reads `item` (if it can be read then); returns
// what the detect returned.
int32_t detectAndRead(const std::string &source, const std::string &destination, int32_t item, int32_t &value)
{
    // Checks in here are EXPECT, not ASSERT: ASSERT needs a void function, and MPGE_endCoder must
    // still be reached when an earlier check fails.
    EXPECT_EQ(MPGE_initializeWork(), GOGO_OK);
    for (const Item &given : fileItems(source, destination))
        MPGE_setConfigure(given.item, given.value1, given.secondValue());
    const int32_t detected = MPGE_detectConfigure();
    // Read after a refused detect too, since the bad-input tests ask for the cause of the refusal,
    // and before MPGE_endCoder ends the session.
    EXPECT_EQ(MPGE_getConfigure(item, &value), GOGO_OK);
    EXPECT_EQ(MPGE_endCoder(), GOGO_OK);
    return detected;
}

// Takes its bytes by value, so the caller's stay whole. A size beyond the end would append zeros
// instead of cutting.
Bytes cut(Bytes bytes, std::size_t size)
{
    bytes.resize(size);
    return bytes;
}

struct CodingCase {
    const char *name;
    SampleCoding coding;
};

// Named cases print as their name, in test listings too.
template <typename Case>
std::string caseName(const ::testing::TestParamInfo<Case> &info)
{
    // GoogleTest builds the test's name from this, so a case name may hold only letters, digits
    // and underscores and must be unique within its suite.
    return info.param.name;
}

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// CodingCase; otherwise the parameter is printed as raw bytes.
void PrintTo(const CodingCase &c, std::ostream *os)
{
    *os << c.name;
}

// The decoded stream lasts as long as the source and carries each channel's tone.
void expectSameAudio(const Bytes &mp3, const SampleCoding &coding, int64_t frames)
{
    const DecodedAudio audio = decodeMp3(mp3);
    // An ASSERT leaves only this helper; the calling test runs on, though it is marked as failed.
    ASSERT_GT(audio.rate, 0);
    // The MP3 may have another rate than the source, so the length is scaled. 18900 frames at
    // 37800 Hz, decoded at 44100 Hz, should give 22050, with a tolerance of 1% plus 2, about 222
    // frames.
    const double expected = static_cast<double>(frames) * static_cast<double>(audio.rate) / coding.rate;
    EXPECT_NEAR(static_cast<double>(audio.frames()), expected, expected * 0.01 + 2);
    // Has to hold before the loop, which indexes the decoded channels and expects a tone of its
    // own in each.
    ASSERT_EQ(audio.channels, coding.channels);
    // Since each channel has its own frequency, swapped channels or a mono mix copied to both
    // sides would fail here, where a check for one common tone would pass.
    for (int c = 0; c < audio.channels; ++c)
        EXPECT_GT(toneShare(audio.channel(c), audio.rate, kTone * (1.0 + c / 2.0)), 0.9) << "channel " << c;
}

class CodingTest : public GogoTest, public ::testing::WithParamInterface<CodingCase> {};

TEST_P(CodingTest, EncodesTheToneForItsWholeLength)
{
    const SampleCoding coding = GetParam().coding;
    // Half a second at whatever rate the case has: 4000 frames at 8000 Hz, 48000 at 96000 Hz.
    const int64_t frames = coding.rate / 2;
    writeFile(path("in.wav"), toneWav(coding, frames, kTone));

    const EncodeOutcome outcome = runEncode(fileItems(path("in.wav"), path("out.mp3")));

    ASSERT_EQ(outcome.detect, GOGO_OK);
    EXPECT_EQ(outcome.lastResult, GOGO_END);
    EXPECT_EQ(outcome.calls, outcome.frameTotal);
    expectSameAudio(readFile(path("out.mp3")), coding, frames);
}

// 96000 and 37800 Hz are not rates that MPEG Layer III knows, so these two cases must come out at
// another rate; the scaled length in expectSameAudio allows for that.
INSTANTIATE_TEST_SUITE_P(Codings, CodingTest,
                         ::testing::Values(CodingCase{"Pcm16Stereo44100", {2, 44100, 16, false, false}},
                                           CodingCase{"Pcm16Mono44100", {1, 44100, 16, false, false}},
                                           CodingCase{"Pcm8Mono8000", {1, 8000, 8, false, false}},
                                           CodingCase{"Pcm8Stereo11025", {2, 11025, 8, false, false}},
                                           CodingCase{"Pcm24Stereo48000", {2, 48000, 24, false, false}},
                                           CodingCase{"Pcm24Mono22050", {1, 22050, 24, false, false}},
                                           CodingCase{"Pcm32Stereo32000", {2, 32000, 32, false, false}},
                                           CodingCase{"Float32Stereo44100", {2, 44100, 32, true, false}},
                                           CodingCase{"Float32Mono16000", {1, 16000, 32, true, false}},
                                           CodingCase{"Float64Stereo96000", {2, 96000, 64, true, false}},
                                           CodingCase{"Float64Mono12000", {1, 12000, 64, true, false}},
                                           CodingCase{"Extensible16Stereo24000", {2, 24000, 16, false, true}},
                                           CodingCase{"ExtensibleFloatStereo48000", {2, 48000, 32, true, true}},
                                           CodingCase{"Pcm16Stereo37800Resampled", {2, 37800, 16, false, false}}),
                         caseName<CodingCase>);

struct LayoutCase {
    const char *name;
    Bytes file;
    // Counts the frames whose bytes are really in the file, whatever the data chunk's header
    // declares.
    int64_t framesPresent;
};

class LayoutTest : public GogoTest, public ::testing::WithParamInterface<LayoutCase> {};

TEST_P(LayoutTest, EncodesTheSamplesThatAreThere)
{
    writeFile(path("in.wav"), GetParam().file);

    const EncodeOutcome outcome = runEncode(fileItems(path("in.wav"), path("out.mp3")));

    ASSERT_EQ(outcome.detect, GOGO_OK);
    EXPECT_EQ(outcome.lastResult, GOGO_END);
    EXPECT_EQ(outcome.calls, outcome.frameTotal);
    // The coding is fixed to the default here, so every LayoutCase must be built from samples in
    // that same coding, as kCd is.
    expectSameAudio(readFile(path("out.mp3")), SampleCoding{}, GetParam().framesPresent);
}

// The sizes below count four bytes to a frame of this coding (kFrames * 4, dataBytes / 4); another
// default coding would upset them.
const SampleCoding kCd{};
constexpr int64_t kFrames = 22050;

// With data first, the reader has to remember where the samples lie until it has found the format.
// The three-byte chunk between them has an odd length, which RIFF follows with a pad byte;
// stepping by the bare size would land one byte short of "fmt ".
LayoutCase dataBeforeFmt()
{
    return {"DataFirstOddChunkBetween",
            RiffBuilder()
                .chunk("data", toneSamples(kCd, kFrames, kTone))
                .chunk("junk", {1, 2, 3})
                .chunk("fmt ", fmtBody(kCd))
                .bytes(),
            kFrames};
}

// Only the declared size is false: the body always holds kFrames whole frames, so the expected
// length is the same for any value of `declared`.
LayoutCase truncatedData(const char *name, uint32_t declared)
{
    return {name,
            RiffBuilder()
                .chunk("fmt ", fmtBody(kCd))
                .chunkClaiming("data", declared, toneSamples(kCd, kFrames, kTone))
                .bytes(),
            kFrames};
}

void PrintTo(const LayoutCase &c, std::ostream *os)
{
    *os << c.name;
}

// The first truncated case declares 22050 * 4 * 3 = 264600 bytes where 88200 follow. 0xFFFFFFFF is
// what writers leave when they cannot go back to fill in the size.
INSTANTIATE_TEST_SUITE_P(Layouts, LayoutTest,
                         ::testing::Values(dataBeforeFmt(), truncatedData("DataSizeBeyondFileEnd", kFrames * 4 * 3),
                                           truncatedData("DataSizeUnknown", 0xFFFFFFFFu)),
                         caseName<LayoutCase>);

struct BadInputCase {
    const char *name;
    Bytes file;
    int32_t cause;  // what item 50 says caused the refusal
};

// The data chunk is present and not empty, so a refusal can only come from the format chunk given.
Bytes withFmt(const Bytes &fmt)
{
    return RiffBuilder().chunk("fmt ", fmt).chunk("data", Bytes(400, 0)).bytes();
}

Bytes text(const std::string &s)
{
    return Bytes(s.begin(), s.end());
}

void PrintTo(const BadInputCase &c, std::ostream *os)
{
    *os << c.name;
}

class BadInputTest : public GogoTest, public ::testing::WithParamInterface<BadInputCase> {};

TEST_P(BadInputTest, IsRefusedAtDetectWithItsCauseAndLeavesNoOutput)
{
    writeFile(path("in.wav"), GetParam().file);

    int32_t cause = 0;
    EXPECT_EQ(detectAndRead(path("in.wav"), path("out.mp3"), GOGO_ITEM_ERROR_CAUSE, cause), GOGO_ERR_INPUT_FORMAT);
    EXPECT_EQ(cause, GetParam().cause);

    // The source alone may remain: neither the output nor a temporary file may have been created
    // by the time detect refuses.
    EXPECT_EQ(folderEntries(), std::vector<std::string>{"in.wav"});
}

// The format and data chunks at the end are valid, so it is the number of chunks before them that
// gets the file refused. 1100 has to stay above the number the reader is willing to walk.
Bytes manyChunksFirst()
{
    RiffBuilder builder;
    for (int i = 0; i < 1100; ++i)
        builder.chunk("JUNK", {});
    return builder.chunk("fmt ", fmtBody(kCd)).chunk("data", Bytes(400, 0)).bytes();
}

// Causes with a _BASE carry the refused value, subtracted from the base: twelve bits give
// GOGO_CAUSE_BIT_DEPTH_BASE - 12, nine channels GOGO_CAUSE_CHANNELS_BASE - 9. TwentyBytes ends
// right after the 12-byte RIFF header and the 8-byte header of the format chunk, before any of its
// body.
INSTANTIATE_TEST_SUITE_P(
    BadInputs, BadInputTest,
    ::testing::Values(
        BadInputCase{"Empty", {}, GOGO_CAUSE_EMPTY_SOURCE},
        BadInputCase{"TenBytes", text("RIFF\x04\0\0\0WA"), GOGO_CAUSE_HEADER_CUT_SHORT},
        BadInputCase{"TwentyBytes", cut(withFmt(fmtBody(kCd)), 20), GOGO_CAUSE_HEADER_CUT_SHORT},
        BadInputCase{"TextFile", text("This is not a WAV file at all, just some words.\n"), GOGO_CAUSE_NOT_RIFF_WAVE},
        BadInputCase{"NoDataChunk", RiffBuilder().chunk("fmt ", fmtBody(kCd)).bytes(), GOGO_CAUSE_NO_DATA},
        BadInputCase{"NoFmtChunk", RiffBuilder().chunk("data", Bytes(400, 0)).bytes(), GOGO_CAUSE_NO_FORMAT},
        BadInputCase{"DataPastTheFirstChunks", manyChunksFirst(), GOGO_CAUSE_TOO_MANY_CHUNKS},
        BadInputCase{"ZeroChannels", withFmt(fmtBodyWithTag(1, 0, 44100, 16)), GOGO_CAUSE_CHANNELS_BASE - 0},
        BadInputCase{"NineChannels", withFmt(fmtBodyWithTag(1, 9, 44100, 16)), GOGO_CAUSE_CHANNELS_BASE - 9},
        BadInputCase{"ByteRateZero", withFmt(fmtBody(kCd, 0)), GOGO_CAUSE_SIZES_MISMATCH},
        BadInputCase{"BlockAlignZero", withFmt(fmtBody(kCd, -1, 0)), GOGO_CAUSE_SIZES_MISMATCH},
        BadInputCase{"Adpcm", withFmt(fmtBodyWithTag(2, 2, 44100, 4)), GOGO_CAUSE_FORMAT_TAG_BASE - 2},
        BadInputCase{"Mp3InWav", withFmt(fmtBodyWithTag(0x55, 2, 44100, 0)), GOGO_CAUSE_FORMAT_TAG_BASE - 0x55},
        BadInputCase{"TwelveBitPcm", withFmt(fmtBodyWithTag(1, 1, 44100, 12)), GOGO_CAUSE_BIT_DEPTH_BASE - 12},
        BadInputCase{"ShortFmtChunk", withFmt(Bytes(12, 1)), GOGO_CAUSE_FORMAT_TOO_SHORT},
        BadInputCase{"ZeroRate", withFmt(fmtBodyWithTag(1, 2, 0, 16)), GOGO_CAUSE_ZERO_RATE}),
    caseName<BadInputCase>);

TEST_F(GogoTest, SourceShrinkingMidEncodeIsAReadErrorAndLeavesNoOutput)
{
    writeFile(path("in.wav"), toneWav(kCd, kFrames, kTone));
    // A file already at the destination shows whether a failed encode touches it: these three
    // bytes must still be there at the end.
    writeFile(path("out.mp3"), {'o', 'l', 'd'});
    ASSERT_EQ(MPGE_initializeWork(), GOGO_OK);
    for (const Item &item : fileItems(path("in.wav"), path("out.mp3")))
        MPGE_setConfigure(item.item, item.value1, item.secondValue());
    ASSERT_EQ(MPGE_detectConfigure(), GOGO_OK);
    // One frame has to succeed first, so that the source shrinks during the encode and not before
    // it.
    ASSERT_EQ(MPGE_processFrame(), GOGO_OK);

    // The samples alone took 22050 * 4 = 88200 bytes, so most of what detect had counted on is now
    // gone.
    std::filesystem::resize_file(path("in.wav"), 10000);
    int32_t result = GOGO_OK;
    // Stops at any result other than GOGO_OK, GOGO_END included, so the check below tells a read
    // error from an encode that quietly ended early.
    while (result == GOGO_OK)
        result = MPGE_processFrame();

    EXPECT_EQ(result, GOGO_ERR_READ);
    // After the error the encode is over: a further frame is refused as out of order, while
    // closing and ending still succeed.
    EXPECT_EQ(MPGE_processFrame(), GOGO_ERR_SEQUENCE);
    EXPECT_EQ(MPGE_closeCoder(), GOGO_OK);
    EXPECT_EQ(MPGE_endCoder(), GOGO_OK);
    EXPECT_EQ(readFile(path("out.mp3")), (Bytes{'o', 'l', 'd'}));
    EXPECT_EQ(folderEntries(), (std::vector<std::string>{"in.wav", "out.mp3"}));
}

TEST_F(GogoTest, MissingSourceCannotBeOpened)
{
    const EncodeOutcome outcome = runEncode(fileItems(path("absent.wav"), path("out.mp3")));

    EXPECT_EQ(outcome.detect, GOGO_ERR_INPUT_OPEN);
    EXPECT_TRUE(folderEntries().empty());
}

// Float samples outside full scale, infinite or not a number: LAME must never
// see them (it asserts and takes the process down).
struct WildSampleCase {
    const char *name;
    int bits;
    // Kept as a double and stored by putSample in the width of the case, so a 32-bit case needs a
    // value that a float can hold.
    double value;
};

void PrintTo(const WildSampleCase &c, std::ostream *os)
{
    *os << c.name;
}

class WildFloatTest : public GogoTest, public ::testing::WithParamInterface<WildSampleCase> {};

TEST_P(WildFloatTest, EncodesAroundTheSample)
{
    const SampleCoding coding{2, 44100, GetParam().bits, true, false};
    const int64_t frames = 22050;
    Bytes samples = toneSamples(coding, frames, kTone);
    // A run of wild samples in both channels, mid-file.
    Bytes wild;
    for (int i = 0; i < 8; ++i)
        putSample(wild, coding, GetParam().value);
    // Overwrites in place, so the length stays the same. The middle falls on a frame boundary
    // because the frame count is even: at 32 bits, byte 88200 of 176400 is the start of frame
    // 11025.
    std::copy(wild.begin(), wild.end(), samples.begin() + static_cast<std::ptrdiff_t>(samples.size() / 2));
    writeFile(path("in.wav"), RiffBuilder().chunk("fmt ", fmtBody(coding)).chunk("data", samples).bytes());

    const EncodeOutcome outcome = runEncode(fileItems(path("in.wav"), path("out.mp3")));

    ASSERT_EQ(outcome.detect, GOGO_OK);
    EXPECT_EQ(outcome.lastResult, GOGO_END);
    // Full length and a tone share above 0.9 are still required, so a bad sample must not spread
    // into the audio around it.
    expectSameAudio(readFile(path("out.mp3")), coding, frames);
}

// 1e300 is used only at 64 bits, since a 32-bit float ends near 3.4e38; 1e8 and -3e30 are finite
// in both widths.
INSTANTIATE_TEST_SUITE_P(
    Samples, WildFloatTest,
    ::testing::Values(WildSampleCase{"Float32NaN", 32, std::nan("")},
                      WildSampleCase{"Float32PlusInfinity", 32, HUGE_VAL},
                      WildSampleCase{"Float32MinusInfinity", 32, -HUGE_VAL}, WildSampleCase{"Float32Huge", 32, 1e8},
                      WildSampleCase{"Float32MinusHuge", 32, -3e30}, WildSampleCase{"Float64NaN", 64, -std::nan("")},
                      WildSampleCase{"Float64PlusInfinity", 64, HUGE_VAL}, WildSampleCase{"Float64Huge", 64, 1e300},
                      WildSampleCase{"Float64MinusHuge", 64, -2e8}),
    caseName<WildSampleCase>);

// A WAV beyond 4 GiB, sparse: only its frame total is looked at.
struct HugeCase {
    const char *name;
    Bytes header;  // up to the first sample byte
    uint64_t fileSize;
    uint64_t dataBytes;  // what the frame total must cover
};

void PrintTo(const HugeCase &c, std::ostream *os)
{
    *os << c.name;
}

class HugeFileTest : public GogoTest, public ::testing::WithParamInterface<HugeCase> {};

TEST_P(HugeFileTest, FrameTotalCoversTheData)
{
    writeFile(path("in.wav"), GetParam().header);
    // Growing the file fills it with zeros, which take up next to no disk space where the file
    // system supports holes.
    std::filesystem::resize_file(path("in.wav"), GetParam().fileSize);

    int32_t total = 0;
    ASSERT_EQ(detectAndRead(path("in.wav"), path("out.mp3"), GOGO_ITEM_FRAME_TOTAL, total), GOGO_OK);

    const uint64_t sampleFrames = GetParam().dataBytes / 4;
    // Rounds up to whole MP3 frames of 1152 samples. For kHugeData, 4,700,000,000 bytes are
    // 1,175,000,000 sample frames, which makes 1,019,966 MP3 frames, the last one partly filled.
    EXPECT_EQ(static_cast<uint64_t>(total), (sampleFrames + 1151) / 1152);
    EXPECT_EQ(folderEntries(), std::vector<std::string>{"in.wav"});
}

Bytes plainHeader(uint32_t declared)
{
    return RiffBuilder().chunk("fmt ", fmtBody(kCd)).chunkClaiming("data", declared, {}).bytes();
}

// 4,700,000,000 bytes. Its low 32 bits, 0x18244F00, are what a 32-bit size field keeps of it, and
// WrappedSizeRunsToTheEnd declares just that.
constexpr uint64_t kHugeData = (uint64_t{1} << 32) + 0x18244F00;  // about 4.4 GiB
// Must equal the size of plainHeader(): 12 bytes of RIFF header, 8 + 16 for the format chunk and 8
// for the header of the data chunk.
constexpr uint64_t kPlainHeader = 44;
// The odd remainder leaves one byte after the last whole frame, which the division by 4 in the
// test drops.
constexpr uint64_t kFiveGiB = (uint64_t{5} << 30) + 12345;

// 0xFFFFFFFE is one below the marker for an unknown size and is taken at its word, although the
// file goes on for another gigabyte. The RF64 file has 4096 bytes behind its data, which the total
// must not count.
INSTANTIATE_TEST_SUITE_P(
    DataSizes, HugeFileTest,
    ::testing::Values(HugeCase{"UnknownSizeRunsToTheEnd", plainHeader(0xFFFFFFFFu), kFiveGiB, kFiveGiB - kPlainHeader},
                      HugeCase{"LargestDeclaredSizeIsKept", plainHeader(0xFFFFFFFEu), kFiveGiB, 0xFFFFFFFEu},
                      HugeCase{"WrappedSizeRunsToTheEnd", plainHeader(0x18244F00), kPlainHeader + kHugeData, kHugeData},
                      HugeCase{"Rf64SizeFromDs64", rf64Start("RF64", fmtBody(kCd), kHugeData),
                               rf64Start("RF64", fmtBody(kCd), 0).size() + kHugeData + 4096, kHugeData}),
    caseName<HugeCase>);

// The same samples as RF64, BW64 and a plain WAV make the same MP3.
TEST_F(GogoTest, Rf64AndBw64EncodeAsThePlainWav)
{
    const Bytes samples = toneSamples(kCd, 30000, kTone);
    writeFile(path("plain.wav"), RiffBuilder().chunk("fmt ", fmtBody(kCd)).chunk("data", samples).bytes());
    ASSERT_EQ(runEncode(fileItems(path("plain.wav"), path("plain.mp3"))).lastResult, GOGO_END);
    const Bytes expected = readFile(path("plain.mp3"));
    for (const char *form : {"RF64", "BW64"}) {
        Bytes file = rf64Start(form, fmtBody(kCd), samples.size());
        // The samples go directly behind what rf64Start returns, so that has to end with the
        // header of the data chunk.
        file.insert(file.end(), samples.begin(), samples.end());
        writeFile(path("big.wav"), file);
        ASSERT_EQ(runEncode(fileItems(path("big.wav"), path("big.mp3"))).lastResult, GOGO_END) << form;
        EXPECT_EQ(readFile(path("big.mp3")), expected) << form;
    }
}

// Sources that are not regular files are refused at once: a FIFO nobody
// writes to must not hold the caller in open().
class SourceKindTest : public GogoTest, public ::testing::WithParamInterface<const char *> {};

TEST_P(SourceKindTest, IsRefusedWithoutWaiting)
{
    // The fifo and the folder are made inside the test folder; the device is /dev/zero, outside
    // it, which is why the last check expects an empty folder for that kind.
    const std::string kind = GetParam();
    std::string source = path("source");
    if (kind == "fifo")
        ASSERT_EQ(::mkfifo(source.c_str(), 0600), 0);
    else if (kind == "folder")
        std::filesystem::create_directory(source);
    else
        source = "/dev/zero";

    // Should open() block anyway, a writer comes along after a while so that
    // the test ends (and fails) instead of hanging.
    std::mutex lock;
    std::condition_variable done;
    bool finished = false;
    std::thread rescuer([&] {
        std::unique_lock guard(lock);
        // False means that 30 seconds went by with the encode still not back. The predicate also
        // covers a finish that came before this thread began to wait.
        if (!done.wait_for(guard, std::chrono::seconds(30), [&] { return finished; }) && kind == "fifo") {
            // Opening the write end releases a reader blocked in open(). With O_NONBLOCK the call
            // fails at once if no reader is there, so the rescuer cannot get stuck itself.
            const int fd = ::open(source.c_str(), O_WRONLY | O_NONBLOCK);
            if (fd >= 0)
                ::close(fd);
        }
    });
    const EncodeOutcome outcome = runEncode(fileItems(source, path("out.mp3")));
    {
        // Set under the lock, so that the change cannot slip in between the rescuer's check and
        // its sleep and leave it waiting out the 30 seconds.
        const std::lock_guard guard(lock);
        finished = true;
    }
    done.notify_all();
    // The thread uses locals of this test by reference, and destroying a std::thread that was not
    // joined ends the process, so this comes before any check.
    rescuer.join();

    EXPECT_EQ(outcome.detect, GOGO_ERR_INPUT_OPEN);
    EXPECT_EQ(folderEntries(), kind == "device" ? std::vector<std::string>{} : std::vector<std::string>{"source"});
}

INSTANTIATE_TEST_SUITE_P(Kinds, SourceKindTest, ::testing::Values("fifo", "folder", "device"),
                         [](const auto &info) { return std::string(info.param); });

}  // namespace
