// ReplayGain as the lame command writes it by default: on one processor the
// very bytes lame writes, on several the same gain, and in TXXX frames
// beside the tags.
#include "ChunkPlan.h"
#include "GogoTestSupport.h"
#include "TagReader.h"

#include <cmath>
#include <cstdio>
#include <map>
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
};

const SourceCase kSources[] = {
    {"Stereo44k", {2, 44100, 16}},
    {"Mono44k", {1, 44100, 16}},
    {"Stereo48k", {2, 48000, 16}},
    // The two chunks of two encoders measure 16 dB apart, and the loud part
    // fills only half of the second.
    {"QuietFirstTwoThirds", {2, 44100, 16}, 2.0 / 3},
};

class ReplayGainEncodeTest : public GogoTest {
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

class ReplayGainTest : public ReplayGainEncodeTest, public ::testing::WithParamInterface<SourceCase> {};

TEST_P(ReplayGainTest, OneProcessorWritesWhatLameWrites)
{
    writeFile(path("in.wav"), musicWav(GetParam().coding, 10 * GetParam().coding.rate, GetParam().loudFrom));
    EXPECT_EQ(encode({}), lameEncode(path("in.wav"), path("lame.mp3"), ""));
    EXPECT_EQ(encode({{GOGO_ITEM_REPLAYGAIN, 0}}), lameEncode(path("in.wav"), path("lame.mp3"), "--noreplaygain"));
}

TEST_P(ReplayGainTest, SeveralProcessorsWriteLamesGain)
{
    writeFile(path("in.wav"), musicWav(GetParam().coding, 90 * GetParam().coding.rate, GetParam().loudFrom));
    const int lame = radioGainTenths(lameEncode(path("in.wav"), path("lame.mp3"), ""));
    for (const uint32_t processors : {2u, 4u})
        EXPECT_EQ(radioGainTenths(encode({{GOGO_ITEM_PROCESSORS, processors}})), lame) << processors;
}

INSTANTIATE_TEST_SUITE_P(Sources, ReplayGainTest, ::testing::ValuesIn(kSources),
                         [](const auto &info) { return std::string(info.param.name); });

// Material on which gains put together from the chunks' came out up to 17 dB
// off: a chord decaying into near-silence, a sweep over the whole band, quiet
// then loud, loud then silence, speech; at rates and codings that take every
// path of the samples to the analysis, and with LAME's flush adding a block
// or not (the steps).
struct Material {
    const char *name;
    SampleCoding coding;
    double seconds;
    // Sample i of channel 0, full scale 1; channel 1 carries 0.8 of it.
    double (*sample)(int64_t i, double rate, int64_t frames);
    std::vector<Item> settings = {};
};

double decayingChord(int64_t i, double rate, int64_t)
{
    const double t = static_cast<double>(i) / rate;
    double v = 0;
    int note = 0;
    for (const double f : {98.0, 123.47, 146.83, 196.0, 293.66, 392.0}) {
        const double onset = 0.05 * note++;
        if (t >= onset) {
            const double s = t - onset;
            v += 0.15 * std::exp(-s / 0.7)
                 * (std::sin(2 * std::numbers::pi * f * s)
                    + 0.4 * std::exp(-s * 3) * std::sin(4 * std::numbers::pi * f * s));
        }
    }
    return v;
}

double sweep(int64_t i, double rate, int64_t frames)
{
    const double length = static_cast<double>(frames) / rate;
    const double t = static_cast<double>(i) / rate;
    const double rise = std::log(0.49 * rate / 30.0) / length;
    return 0.5 * std::sin(2 * std::numbers::pi * 30.0 * (std::exp(rise * t) - 1) / rise);
}

// Deterministic noise, uniform in [-1, 1).
double noiseAt(int64_t i)
{
    std::uint64_t x = static_cast<std::uint64_t>(i) * 0x9E3779B97F4A7C15ull;
    x ^= x >> 31;
    x *= 0xBF58476D1CE4E5B9ull;
    x ^= x >> 29;
    return static_cast<double>(x >> 11) / 4503599627370496.0 - 1.0;
}

double quietThenLoud(int64_t i, double rate, int64_t frames)
{
    const double t = static_cast<double>(i) / rate;
    const double level = i < frames * 7 / 10 ? 0.02 : 0.6;
    return level * (0.6 * std::sin(2 * std::numbers::pi * 330 * t) + 0.4 * noiseAt(i));
}

double loudThenSilence(int64_t i, double rate, int64_t frames)
{
    const double t = static_cast<double>(i) / rate;
    return i < frames * 4 / 10 && std::fmod(t, 0.5) < 0.3 ? 0.7 * noiseAt(i) : 0.0;
}

// Voiced syllables: a glottal buzz through two formants, four a second, a pause every two seconds.
double speech(int64_t i, double rate, int64_t)
{
    const double t = static_cast<double>(i) / rate;
    if (std::fmod(t, 2.0) > 1.5)
        return 0;
    const double pitch = 120 + 15 * std::sin(2 * std::numbers::pi * 0.7 * t);
    double v = 0;
    for (int h = 1; h * pitch < rate / 2; ++h) {
        const double f = h * pitch;
        const double formants = 1 / (1 + std::pow((f - 700) / 150, 2)) + 0.6 / (1 + std::pow((f - 1200) / 200, 2));
        v += (0.3 / h + formants * 0.3) * std::sin(2 * std::numbers::pi * f * t);
    }
    return 0.4 * std::pow(std::sin(std::numbers::pi * 4 * t), 2) * v;
}

// 50 ms blocks of a 1 kHz tone, each 0.15 dB louder than the one before, then silence.
double steps(int64_t i, double rate, int64_t)
{
    const auto block = i / static_cast<int64_t>(std::ceil(rate / 20));
    if (block >= 100)
        return 0;
    return std::pow(10, (-30 + 0.15 * static_cast<double>(block)) / 20)
           * std::sin(2 * std::numbers::pi * 1000 * static_cast<double>(i) / rate);
}

const Material kMaterials[] = {
    {"DecayingChord", {2, 44100, 16}, 12, decayingChord},
    {"DecayingChord24BitV2", {2, 44100, 24}, 12, decayingChord, {{GOGO_ITEM_VBR, 2}}},
    {"DecayingChord24k", {2, 24000, 16}, 12, decayingChord, {{GOGO_ITEM_BITRATE, 64}}},
    {"FloatSweep", {2, 44100, 32, true}, 10, sweep},
    {"SweepToMono", {2, 32000, 16}, 10, sweep, {{GOGO_ITEM_CHANNEL_MODE, 0}}},
    {"QuietThenLoud22k", {2, 22050, 16}, 10, quietThenLoud, {{GOGO_ITEM_BITRATE, 64}}},
    {"LoudThenSilence48k", {2, 48000, 16}, 8, loudThenSilence},
    {"Speech16kMono", {1, 16000, 16}, 10, speech, {{GOGO_ITEM_BITRATE, 64}}},
    {"Speech8kMono", {1, 8000, 16}, 13, speech, {{GOGO_ITEM_BITRATE, 40}}},
    {"Steps", {2, 44100, 16}, 5.01, steps},
    {"StepsLonger", {2, 44100, 16}, 5.03, steps},
    {"StepsLongerStill", {2, 44100, 16}, 5.045, steps},
};

class ReplayGainMaterialTest : public ReplayGainEncodeTest, public ::testing::WithParamInterface<Material> {};

TEST_P(ReplayGainMaterialTest, EveryProcessorCountWritesOneGain)
{
    const Material &material = GetParam();
    const auto frames = static_cast<int64_t>(material.seconds * material.coding.rate);
    Bytes data;
    for (int64_t i = 0; i < frames; ++i) {
        const double v = material.sample(i, material.coding.rate, frames);
        for (int c = 0; c < material.coding.channels; ++c)
            putSample(data, material.coding, (c == 0 ? 1.0 : 0.8) * v);
    }
    writeFile(path("in.wav"), RiffBuilder().chunk("fmt ", fmtBody(material.coding)).chunk("data", data).bytes());
    // Long enough that four processors split it, and so measure it in parts.
    const std::uint64_t frameSamples = material.coding.rate >= 32000 ? 1152 : 576;
    ASSERT_GE(gogo::ChunkPlan((frames + frameSamples - 1) / frameSamples, 4).count(), 2u);

    std::vector<Item> settings = material.settings;
    settings.push_back({GOGO_ITEM_TAG_FIELD, GOGO_TAG_TITLE, 0, "Title"});
    std::map<std::string, std::string> one;
    int oneTenths = 0;
    for (const uint32_t processors : {1u, 2u, 4u}) {
        std::vector<Item> items = settings;
        items.push_back({GOGO_ITEM_PROCESSORS, processors});
        const int tenths = radioGainTenths(encode(items));
        const auto tags = readId3(path("out.mp3"));
        if (processors == 1) {
            oneTenths = tenths;
            one = tags;
            continue;
        }
        EXPECT_EQ(tenths, oneTenths) << processors << " processors";
        EXPECT_EQ(tags.at("TXXX:REPLAYGAIN_TRACK_GAIN"), one.at("TXXX:REPLAYGAIN_TRACK_GAIN")) << processors;
        EXPECT_EQ(tags.at("TXXX:REPLAYGAIN_TRACK_PEAK"), one.at("TXXX:REPLAYGAIN_TRACK_PEAK")) << processors;
    }
}

INSTANTIATE_TEST_SUITE_P(Materials, ReplayGainMaterialTest, ::testing::ValuesIn(kMaterials),
                         [](const auto &info) { return std::string(info.param.name); });

using ReplayGainTagTest = ReplayGainEncodeTest;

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
