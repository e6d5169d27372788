// The ReplayGain analysis on its own: the equal-loudness filter's response
// at every rate, the reference pink noise, and the same histogram however a
// track is split.
#include "Loudness.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <random>
#include <vector>

using gogo::LoudnessAnalysis;
using gogo::LoudnessHistogram;

namespace {

using Samples = std::vector<float>;

LoudnessAnalysis::Feed feedOf(const Samples &left, const Samples &right)
{
    return [&left, &right](std::uint64_t first, std::size_t count, float *l, float *r) {
        for (std::size_t i = 0; i < count; ++i) {
            const std::uint64_t at = first + i;
            l[i] = at < left.size() ? left[at] : 0.0f;
            if (r)
                r[i] = at < right.size() ? right[at] : 0.0f;
        }
        return true;
    };
}

double gainOf(int rate, const Samples &left, const Samples &right, int channels = 2)
{
    const LoudnessAnalysis analysis(rate, channels);
    const auto histogram = analysis.measure(feedOf(left, right), 0, left.size() / analysis.blockSamples());
    return histogram.value().gainDb().value();
}

Samples sine(int rate, double seconds, double frequency, double amplitude)
{
    Samples samples(static_cast<std::size_t>(seconds * rate));
    for (std::size_t i = 0; i < samples.size(); ++i)
        samples[i] = static_cast<float>(amplitude * std::sin(2 * std::numbers::pi * frequency * i / rate));
    return samples;
}

struct RateCase {
    int rate;
    double responseAt1kHzDb;  // of the filters' coefficients, worked out from their transfer function
};

class LoudnessRateTest : public ::testing::TestWithParam<RateCase> {};

// A sine's blocks all have its mean square times the filters' power gain.
TEST_P(LoudnessRateTest, SineIsWeightedByTheEqualLoudnessCurve)
{
    const int rate = GetParam().rate;
    constexpr double kAmplitude = 10000;
    const Samples tone = sine(rate, 3, 1000, kAmplitude);
    const double level = 10 * std::log10(kAmplitude * kAmplitude / 2) + GetParam().responseAt1kHzDb;
    EXPECT_NEAR(gainOf(rate, tone, tone), 64.82 - level, 0.015);
    EXPECT_NEAR(gainOf(rate, tone, {}, 1), 64.82 - level, 0.015);
}

INSTANTIATE_TEST_SUITE_P(Rates, LoudnessRateTest,
                         ::testing::Values(RateCase{48000, -8.316}, RateCase{44100, -8.307}, RateCase{32000, -8.393},
                                           RateCase{24000, -8.651}, RateCase{22050, -8.709}, RateCase{16000, -9.201},
                                           RateCase{12000, -9.498}, RateCase{11025, -9.567}, RateCase{8000, -9.741}),
                         [](const auto &info) { return std::to_string(info.param.rate); });

// ReplayGain plays a track as loud as pink noise at -14 dB of full scale
// (RMS, a full-scale sine being 0 dB): noise at -20 dB gets about +6 dB.
TEST(LoudnessTest, ReferencePinkNoiseNeedsNoGain)
{
    constexpr int kRate = 44100;
    std::mt19937 random(7);
    std::normal_distribution<double> white(0, 1);
    // Paul Kellet's filter: white noise to pink within 0.05 dB from 9 Hz up.
    double b[7] = {};
    Samples pink(20 * kRate);
    for (float &sample : pink) {
        const double w = white(random);
        b[0] = 0.99886 * b[0] + w * 0.0555179;
        b[1] = 0.99332 * b[1] + w * 0.0750759;
        b[2] = 0.96900 * b[2] + w * 0.1538520;
        b[3] = 0.86650 * b[3] + w * 0.3104856;
        b[4] = 0.55000 * b[4] + w * 0.5329522;
        b[5] = -0.7616 * b[5] - w * 0.0168980;
        sample = static_cast<float>(b[0] + b[1] + b[2] + b[3] + b[4] + b[5] + b[6] + w * 0.5362);
        b[6] = w * 0.115926;
    }
    double power = 0;
    for (const float sample : pink)
        power += static_cast<double>(sample) * sample;
    const double scale = 32768 * 0.1 * std::sqrt(0.5) / std::sqrt(power / static_cast<double>(pink.size()));
    for (float &sample : pink)
        sample = static_cast<float>(sample * scale);
    // The loudest 5 % of the noise's blocks lie about half a dB above its mean
    // (6.43 to 6.51 dB over four seeds).
    EXPECT_NEAR(gainOf(kRate, pink, pink), 6.0, 0.6);
}

// Music-like material with loud and near-silent stretches, split anywhere on
// the block grid, gives the histogram of one pass: a stretch's filters run in
// before its first block.
TEST(LoudnessTest, SplitTrackGivesTheHistogramOfOnePass)
{
    constexpr int kRate = 22050;
    std::mt19937 random(3);
    std::uniform_real_distribution<double> noise(-1, 1);
    Samples left(12 * kRate);
    Samples right(left.size());
    for (std::size_t i = 0; i < left.size(); ++i) {
        const double t = static_cast<double>(i) / kRate;
        const double swell = std::fmod(t, 3.0) < 1.0 ? 0.001 : 0.5 + 0.4 * std::sin(t);
        const double tone = std::sin(2 * std::numbers::pi * 60 * t) + 0.3 * std::sin(2 * std::numbers::pi * 5000 * t);
        left[i] = static_cast<float>(20000 * swell * (0.6 * tone + 0.4 * noise(random)));
        right[i] = static_cast<float>(0.7 * left[i] + 3000 * swell * noise(random));
    }
    for (const int channels : {1, 2}) {
        const LoudnessAnalysis analysis(kRate, channels);
        const auto feed = feedOf(left, right);
        const std::uint64_t blocks = left.size() / analysis.blockSamples();
        const LoudnessHistogram whole = analysis.measure(feed, 0, blocks).value();
        EXPECT_EQ(whole.blocks(), blocks);
        for (const std::vector<std::uint64_t> &cuts : {std::vector<std::uint64_t>{1}, {2, 3, 17, 100}, {60, 61, 200}}) {
            LoudnessHistogram split;
            std::uint64_t from = 0;
            for (const std::uint64_t cut : cuts) {
                split.add(analysis.measure(feed, from, cut).value());
                from = cut;
            }
            split.add(analysis.measure(feed, from, blocks).value());
            EXPECT_EQ(split, whole) << channels << " channels, first cut " << cuts.front();
        }
    }
}

TEST(LoudnessTest, StoppedFeedOrNoBlockGivesNoGain)
{
    const Samples tone = sine(44100, 1, 440, 1000);
    const LoudnessAnalysis analysis(44100, 1);
    EXPECT_FALSE(analysis.measure([](std::uint64_t, std::size_t, float *, float *) { return false; }, 0, 10));
    EXPECT_FALSE(analysis.measure(feedOf(tone, tone), 3, 3).value().gainDb());
    EXPECT_FALSE(LoudnessAnalysis::supports(96000));
}

}  // namespace
