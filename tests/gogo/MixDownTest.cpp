// WAVs of 3 to 8 channels: mixed down to stereo with the usual
// coefficients, each channel's tone landing in the output channels its
// position calls for, and full scale on every channel not clipping.
#include "GogoTestSupport.h"
#include "Mp3Decoder.h"

#include <cmath>
#include <numbers>

using namespace gogotest;

namespace {

constexpr int kRate = 44100;
constexpr int64_t kFrames = 2 * kRate;  // whole cycles of every whole-hertz tone
constexpr double kToneAmplitude = 0.25;
// Channel c carries a tone of its own.
constexpr double kTones[] = {500, 800, 1100, 1400, 1700, 2000, 2300, 2600};

// Where each channel's tone should land: its amplitude factor in left and right.
struct Gains {
    double left;
    double right;
};

struct LayoutCase {
    const char *name;
    int channels;
    uint32_t mask;  // 0: plain PCM, the usual layout for the count
    std::vector<Gains> gains;
};

void PrintTo(const LayoutCase &c, std::ostream *os)
{
    *os << c.name;
}

// Centre and surrounds enter at -3 dB; the whole is scaled by 1 / (the
// larger sum of a side's factors), so that nothing can clip.
constexpr double kHalf = std::numbers::sqrt2 / 2;
constexpr double kThree = 1 / (1 + kHalf);      // L R C, quad
constexpr double kFive = 1 / (1 + 2 * kHalf);   // 5.0, 5.1
constexpr double kSeven = 1 / (1 + 3 * kHalf);  // 6.1, 7.1

const LayoutCase kLayouts[] = {
    {"ThreeLRC", 3, 0, {{kThree, 0}, {0, kThree}, {kHalf * kThree, kHalf *kThree}}},
    {"Quad", 4, 0, {{kThree, 0}, {0, kThree}, {kHalf * kThree, 0}, {0, kHalf *kThree}}},
    {"FivePointOne",
     6,
     0,
     {{kFive, 0}, {0, kFive}, {kHalf * kFive, kHalf *kFive}, {0, 0}, {kHalf * kFive, 0}, {0, kHalf *kFive}}},
    {"FivePointOneSideMask",
     6,
     0x60F,
     {{kFive, 0}, {0, kFive}, {kHalf * kFive, kHalf *kFive}, {0, 0}, {kHalf * kFive, 0}, {0, kHalf *kFive}}},
    {"SevenPointOne",
     8,
     0x63F,
     {{kSeven, 0},
      {0, kSeven},
      {kHalf * kSeven, kHalf *kSeven},
      {0, 0},
      {kHalf * kSeven, 0},
      {0, kHalf *kSeven},
      {kHalf * kSeven, 0},
      {0, kHalf *kSeven}}},
};

// Interleaved samples: channel c a sine of kTones[c] at `amplitude`.
Bytes tones(const SampleCoding &coding, double amplitude, bool sameTone)
{
    Bytes data;
    for (int64_t i = 0; i < kFrames; ++i) {
        for (int c = 0; c < coding.channels; ++c) {
            const double frequency = sameTone ? kTones[0] : kTones[c];
            putSample(data, coding, amplitude * std::sin(2 * std::numbers::pi * frequency * i / kRate));
        }
    }
    return data;
}

Bytes wavOf(const SampleCoding &coding, const Bytes &data)
{
    return RiffBuilder().chunk("fmt ", fmtBody(coding)).chunk("data", data).bytes();
}

SampleCoding codingOf(const LayoutCase &layout, int bits = 16)
{
    SampleCoding coding;
    coding.channels = layout.channels;
    coding.bits = bits;
    coding.extensible = layout.mask != 0;
    coding.channelMask = layout.mask;
    return coding;
}

class MixDownFixture : public GogoTest {
protected:
    DecodedAudio encode(const Bytes &wav, std::vector<Item> extra = {})
    {
        writeFile(path("in.wav"), wav);
        std::vector<Item> items = fileItems(path("in.wav"), path("out.mp3"));
        items.insert(items.end(), extra.begin(), extra.end());
        const EncodeOutcome outcome = runEncode(items);
        EXPECT_EQ(outcome.detect, GOGO_OK);
        EXPECT_EQ(outcome.lastResult, GOGO_END);
        return decodeMp3(readFile(path("out.mp3")));
    }
};

class MixDownTest : public MixDownFixture, public ::testing::WithParamInterface<LayoutCase> {};

TEST_P(MixDownTest, EachChannelLandsOnItsSides)
{
    const LayoutCase &layout = GetParam();
    const SampleCoding coding = codingOf(layout);
    const DecodedAudio audio = encode(wavOf(coding, tones(coding, kToneAmplitude, false)));
    ASSERT_EQ(audio.channels, 2);
    ASSERT_EQ(audio.frames(), static_cast<std::size_t>(kFrames));
    for (int c = 0; c < layout.channels; ++c) {
        const Gains &gains = layout.gains[static_cast<std::size_t>(c)];
        EXPECT_NEAR(toneAmplitude(audio.channel(0), audio.rate, kTones[c]), kToneAmplitude * gains.left, 0.01)
            << "channel " << c << " in the left";
        EXPECT_NEAR(toneAmplitude(audio.channel(1), audio.rate, kTones[c]), kToneAmplitude * gains.right, 0.01)
            << "channel " << c << " in the right";
    }
}

TEST_P(MixDownTest, FullScaleOnEveryChannelDoesNotClip)
{
    const LayoutCase &layout = GetParam();
    const SampleCoding coding = codingOf(layout, 24);
    const DecodedAudio audio = encode(wavOf(coding, tones(coding, 1.0, true)));
    float peak = 0;
    for (float sample : audio.samples)
        peak = std::max(peak, std::abs(sample));
    // The louder side sums to exactly full scale: as loud as a full-scale
    // stereo source comes out (an MP3 decoder overshoots that by a little), no louder.
    EXPECT_LT(peak, 1.03f);
    SampleCoding stereo;
    stereo.bits = 24;
    const DecodedAudio full = encode(wavOf(stereo, tones(stereo, 1.0, true)));
    const double reference = toneAmplitude(full.channel(0), full.rate, kTones[0]);
    const double left = toneAmplitude(audio.channel(0), audio.rate, kTones[0]);
    const double right = toneAmplitude(audio.channel(1), audio.rate, kTones[0]);
    EXPECT_NEAR(std::max(left, right), reference, 0.01);
}

INSTANTIATE_TEST_SUITE_P(Layouts, MixDownTest, ::testing::ValuesIn(kLayouts),
                         [](const auto &info) { return std::string(info.param.name); });

using MixDownModeTest = MixDownFixture;

TEST_F(MixDownModeTest, MonoModeMixesTheStereoMixToOneChannel)
{
    const LayoutCase &layout = kLayouts[2];  // 5.1
    const SampleCoding coding = codingOf(layout);
    const DecodedAudio audio =
        encode(wavOf(coding, tones(coding, kToneAmplitude, false)), {{GOGO_ITEM_CHANNEL_MODE, 0}});
    ASSERT_EQ(audio.channels, 1);
    // The front left reaches the one channel at half its stereo level, the centre at its stereo level.
    EXPECT_NEAR(toneAmplitude(audio.samples, audio.rate, kTones[0]), kToneAmplitude * kFive / 2, 0.01);
    EXPECT_NEAR(toneAmplitude(audio.samples, audio.rate, kTones[2]), kToneAmplitude * kHalf * kFive, 0.01);
    EXPECT_LT(toneAmplitude(audio.samples, audio.rate, kTones[3]), 0.002);
}

}  // namespace
