// ReplayGain as the lame command writes it by default: on one processor the
// very bytes lame writes, on several the gain within 0.1 dB of lame's, and
// in TXXX frames beside the tags.
#include "GogoTestSupport.h"
#include "TagReader.h"

#include <cmath>
#include <cstdio>
#include <numbers>
#include <random>

using namespace gogotest;

namespace {

// Sections of different loudness, as music has: tones under a slow swell
// and noise bursts, one section in four quiet; everything before `loudFrom`
// (a share of the length) far quieter still.
Bytes musicWav(const SampleCoding &coding, int64_t frames, double loudFrom = 0)
{
    std::mt19937 random(11);
    std::uniform_real_distribution<double> noise(-1.0, 1.0);
    Bytes data;
    for (int64_t i = 0; i < frames; ++i) {
        const double t = static_cast<double>(i) / coding.rate;
        const double quiet = static_cast<double>(i) < loudFrom * static_cast<double>(frames) ? 0.15 : 1.0;
        const double swell =
            quiet * (std::fmod(t, 8.0) < 2.0 ? 0.15 : 0.6 + 0.3 * std::sin(2 * std::numbers::pi * t / 5));
        double v =
            swell * (0.4 * std::sin(2 * std::numbers::pi * 220 * t) + 0.2 * std::sin(2 * std::numbers::pi * 990 * t));
        if (std::fmod(t * 2, 3.0) < 0.5)
            v += 0.15 * noise(random);
        for (int c = 0; c < coding.channels; ++c)
            putSample(data, coding, (c == 0 ? 1.0 : 0.8) * v);
    }
    return RiffBuilder().chunk("fmt ", fmtBody(coding)).chunk("data", data).bytes();
}

// `lame -q 5 -b 128` (the library's defaults) with more options.
Bytes lameEncode(const std::string &wav, const std::string &mp3, const std::string &options)
{
    const std::string command = "lame --quiet -q 5 -b 128 " + options + " '" + wav + "' '" + mp3 + "'";
    EXPECT_EQ(std::system(command.c_str()), 0) << command;
    return readFile(mp3);
}

// The radio gain field of the info tag, in tenths of a dB.
int radioGainTenths(const Bytes &mp3)
{
    const std::string text(mp3.begin(), mp3.end());
    std::size_t marker = text.find("Info");
    if (marker == std::string::npos)
        marker = text.find("Xing");
    EXPECT_NE(marker, std::string::npos);
    const int field = mp3.at(marker + 135) << 8 | mp3.at(marker + 136);
    EXPECT_EQ(field >> 13, 1) << "a radio gain";
    return (field & 0x200 ? -1 : 1) * (field & 0x1FF);
}

struct SourceCase {
    const char *name;
    SampleCoding coding;
    double loudFrom = 0;
    int severalWithin = 1;  // tenths of a dB between several encoders and lame
};

const SourceCase kSources[] = {
    {"Stereo44k", {2, 44100, 16}},
    {"Mono44k", {1, 44100, 16}},
    {"Stereo48k", {2, 48000, 16}},
    // The two chunks of two encoders then measure 16 dB apart, and the loud
    // part fills only half of the second: the estimate from their gains is
    // off by a few tenths there (docs/tags.md).
    {"QuietFirstTwoThirds", {2, 44100, 16}, 2.0 / 3, 3},
};

class ReplayGainTest : public GogoTest, public ::testing::WithParamInterface<SourceCase> {
protected:
    Bytes encode(std::vector<Item> extra)
    {
        std::vector<Item> items = fileItems(path("in.wav"), path("out.mp3"));
        items.insert(items.end(), extra.begin(), extra.end());
        const EncodeOutcome outcome = runEncode(items);
        EXPECT_EQ(outcome.lastResult, GOGO_END);
        return readFile(path("out.mp3"));
    }
};

TEST_P(ReplayGainTest, OneProcessorWritesWhatLameWrites)
{
    writeFile(path("in.wav"), musicWav(GetParam().coding, 10 * GetParam().coding.rate, GetParam().loudFrom));
    EXPECT_EQ(encode({}), lameEncode(path("in.wav"), path("lame.mp3"), ""));
    EXPECT_EQ(encode({{GOGO_ITEM_REPLAYGAIN, 0}}), lameEncode(path("in.wav"), path("lame.mp3"), "--noreplaygain"));
}

TEST_P(ReplayGainTest, SeveralProcessorsComeWithinATenthOfADecibel)
{
    writeFile(path("in.wav"), musicWav(GetParam().coding, 90 * GetParam().coding.rate, GetParam().loudFrom));
    const int lame = radioGainTenths(lameEncode(path("in.wav"), path("lame.mp3"), ""));
    for (const uint32_t processors : {2u, 4u})
        EXPECT_NEAR(radioGainTenths(encode({{GOGO_ITEM_PROCESSORS, processors}})), lame, GetParam().severalWithin)
            << processors;
}

INSTANTIATE_TEST_SUITE_P(Sources, ReplayGainTest, ::testing::ValuesIn(kSources),
                         [](const auto &info) { return std::string(info.param.name); });

using ReplayGainTagTest = ReplayGainTest;

TEST_F(ReplayGainTagTest, TxxxFramesCarryTheInfoTagsGain)
{
    writeFile(path("in.wav"), musicWav({}, 10 * 44100));
    const Bytes mp3 = encode({{GOGO_ITEM_TAG_FIELD, GOGO_TAG_TITLE, 0, "Title"}});
    const int tenths = radioGainTenths(mp3);
    char expected[32];
    std::snprintf(expected, sizeof expected, "%+.2f dB|0", tenths / 10.0);
    const auto frames = readId3(path("out.mp3"));
    EXPECT_EQ(frames.at("TXXX:REPLAYGAIN_TRACK_GAIN"), expected);
    // The peak of the source: the louder channel's swell reaches 0.9 x 0.6 of full scale and some noise.
    const double peak = std::stod(frames.at("TXXX:REPLAYGAIN_TRACK_PEAK"));
    EXPECT_GT(peak, 0.5);
    EXPECT_LT(peak, 0.8);
}

TEST_F(ReplayGainTagTest, NoFramesWithoutReplayGain)
{
    writeFile(path("in.wav"), musicWav({}, 44100));
    encode({{GOGO_ITEM_TAG_FIELD, GOGO_TAG_TITLE, 0, "Title"}, {GOGO_ITEM_REPLAYGAIN, 0}});
    const auto frames = readId3(path("out.mp3"));
    EXPECT_EQ(frames.at("TIT2"), "Title|0");
    EXPECT_FALSE(frames.contains("TXXX:REPLAYGAIN_TRACK_GAIN"));
}

}  // namespace
