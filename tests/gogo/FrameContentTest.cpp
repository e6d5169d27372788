// The items must reach the frames written: bit rate and emphasis in every
// frame header, the low-pass in the decoded spectrum.
#include "GogoTestSupport.h"
#include "Mp3Decoder.h"

#include <algorithm>
#include <cmath>
#include <numbers>

using namespace gogotest;

namespace {

// The bit rate bounds are inclusive: equal ones demand a constant rate, differing ones only that
// the frames stay within the range. The emphasis is compared with the two-bit header field as it
// stands.
struct HeaderCase {
    const char *name;
    SampleCoding coding;
    std::vector<Item> items;
    int lowestKbps;
    int highestKbps;
    int emphasis;
};

// GoogleTest finds this by argument-dependent lookup and prints the name in failures instead of a
// dump of the bytes.
void PrintTo(const HeaderCase &c, std::ostream *os)
{
    *os << c.name;
}

class FrameHeaderTest : public GogoTest, public ::testing::WithParamInterface<HeaderCase> {};

TEST_P(FrameHeaderTest, EveryFrameCarriesTheItems)
{
    const HeaderCase &c = GetParam();
    writeFile(
        path("in.wav"),
        RiffBuilder().chunk("fmt ", fmtBody(c.coding)).chunk("data", noiseSamples(c.coding, c.coding.rate, 7)).bytes());
    std::vector<Item> items = fileItems(path("in.wav"), path("out.mp3"));
    items.insert(items.end(), c.items.begin(), c.items.end());

    ASSERT_EQ(runEncode(items).lastResult, GOGO_END);

    const std::vector<FrameHeader> headers = frameHeaders(readFile(path("out.mp3")));
    // frameHeaders returns an empty list for a broken stream, and the loop below would then check
    // nothing and pass.
    ASSERT_GT(headers.size(), 10u);
    for (std::size_t i = 0; i < headers.size(); ++i) {
        EXPECT_EQ(headers[i].emphasis, c.emphasis) << "frame " << i;
        // The first frame holds the info tag, whatever its rate.
        if (i > 0) {
            EXPECT_GE(headers[i].bitrateKbps, c.lowestKbps) << "frame " << i;
            EXPECT_LE(headers[i].bitrateKbps, c.highestKbps) << "frame " << i;
        }
    }
}

const SampleCoding kCd{};

INSTANTIATE_TEST_SUITE_P(
    Items, FrameHeaderTest,
    ::testing::Values(HeaderCase{"DefaultCbr128", kCd, {}, 128, 128, 0},
                      HeaderCase{"Cbr32", kCd, {{GOGO_ITEM_BITRATE, 32}}, 32, 32, 0},
                      HeaderCase{"Cbr192", kCd, {{GOGO_ITEM_BITRATE, 192}}, 192, 192, 0},
                      HeaderCase{"Cbr320", kCd, {{GOGO_ITEM_BITRATE, 320}}, 320, 320, 0},
                      HeaderCase{"Mpeg2Cbr144", {1, 22050, 16}, {{GOGO_ITEM_BITRATE, 144}}, 144, 144, 0},
                      HeaderCase{"Emphasis5015", kCd, {{GOGO_ITEM_EMPHASIS, 1}}, 128, 128, 1},
                      HeaderCase{"EmphasisCcitt", kCd, {{GOGO_ITEM_EMPHASIS, 3}, {GOGO_ITEM_BITRATE, 64}}, 64, 64, 3},
                      HeaderCase{
                          "VbrWithinRange", kCd, {{GOGO_ITEM_VBR, 4}, {GOGO_ITEM_VBR_RANGE, 96, 160}}, 96, 160, 0}),
    [](const auto &info) { return std::string(info.param.name); });

// Mean power per DFT bin between two frequencies, over blocks of the signal.
double bandPower(const std::vector<float> &samples, long rate, double lowHz, double highHz)
{
    constexpr std::size_t kBlock = 2048;
    const double binHz = static_cast<double>(rate) / kBlock;
    double total = 0;
    int bins = 0;
    // The first block and the tail are left out, which keeps the signal's start and end out of the
    // mean. With 44100 samples, start runs from 2048 to 38912, which is 19 blocks.
    for (std::size_t start = kBlock; start + 2 * kBlock <= samples.size(); start += kBlock) {
        // Only whole multiples of the bin width are visited: at 44100 Hz a bin is 21.53 Hz wide,
        // so 1000 Hz is rounded up to bin 47, about 1012 Hz.
        for (double f = std::ceil(lowHz / binHz) * binHz; f <= highHz; f += binHz) {
            // Goertzel's recurrence: one coefficient per frequency and two state values give a
            // single DFT bin without a full transform.
            const double coefficient = 2.0 * std::cos(2.0 * std::numbers::pi * f / static_cast<double>(rate));
            double s1 = 0, s2 = 0;
            for (std::size_t i = start; i < start + kBlock; ++i) {
                const double s0 = samples[i] + coefficient * s1 - s2;
                s2 = s1;
                s1 = s0;
            }
            // The squared magnitude of the bin, from the last two states. It is not divided by the
            // block length, so results are meant to be compared as ratios.
            total += s1 * s1 + s2 * s2 - coefficient * s1 * s2;
            ++bins;
        }
    }
    // Fewer than 6144 samples hold no block to measure, and a band may contain no bin; both give
    // 0.
    return bins ? total / bins : 0.0;
}

struct SpectrumCase {
    const char *name;
    std::vector<Item> items;
    double stopFromHz;  // the band looked at runs from here to 20 kHz
    // Bounds on the high band's power relative to 1 to 8 kHz: 0.01 is 20 dB down, 0.1 to 10 is
    // within 10 dB either way.
    double lowestShare;
    double highestShare;
};

void PrintTo(const SpectrumCase &c, std::ostream *os)
{
    *os << c.name;
}

class SpectrumTest : public GogoTest, public ::testing::WithParamInterface<SpectrumCase> {};

// White noise in; the band above the cut-off compared with 1 to 8 kHz.
TEST_P(SpectrumTest, HighBandIsCutOrKept)
{
    const SpectrumCase &c = GetParam();
    writeFile(path("in.wav"),
              RiffBuilder().chunk("fmt ", fmtBody(kCd)).chunk("data", noiseSamples(kCd, 44100, 3)).bytes());
    std::vector<Item> items = fileItems(path("in.wav"), path("out.mp3"));
    items.push_back({GOGO_ITEM_BITRATE, 320});
    items.insert(items.end(), c.items.begin(), c.items.end());

    ASSERT_EQ(runEncode(items).lastResult, GOGO_END);

    const DecodedAudio audio = decodeMp3(readFile(path("out.mp3")));
    ASSERT_EQ(audio.rate, 44100);
    const std::vector<float> left = audio.channel(0);
    // White noise has about the same power in every bin, so an unfiltered signal gives a share
    // near 1. A silent decode gives 0 / 0, a NaN that fails both comparisons.
    const double share = bandPower(left, audio.rate, c.stopFromHz, 20000) / bandPower(left, audio.rate, 1000, 8000);
    EXPECT_GE(share, c.lowestShare);
    EXPECT_LE(share, c.highestShare);
}

INSTANTIATE_TEST_SUITE_P(
    Filters, SpectrumTest,
    ::testing::Values(SpectrumCase{"NoLowpass", {}, 16500, 0.1, 10},
                      SpectrumCase{"Lowpass16k", {{GOGO_ITEM_LOWPASS, 1}}, 16500, 0, 0.01},
                      SpectrumCase{"ExtFilterBand40To50", {{GOGO_ITEM_EXT_FILTER, 40, 50}}, 11500, 0, 0.01}),
    [](const auto &info) { return std::string(info.param.name); });

}  // namespace
