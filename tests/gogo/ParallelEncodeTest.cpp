// Item 19 above 1: one file encoded by several encoders and joined into one
// stream that decodes like the single encoder's, gaplessly and without a
// decoder complaint, and that fails or aborts like a single encode.
#include "GogoTestSupport.h"
#include "Mp3Decoder.h"

#include <array>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <numbers>
#include <random>
#include <set>
#include <sys/wait.h>

using namespace gogotest;

namespace {

constexpr int kRate = 44100;
constexpr int kFrameSamples = 1152;
// LAME's encoder delay and the decoder's: sample n of the source lies in frame (n + 1105) / 1152.
constexpr int kCodecDelay = 576 + 529;

// Music-like stereo: a few tones, noise bursts, a click at each of `clicks`
// (source sample numbers). Full scale 1.0.
std::vector<double> musicLike(int64_t frames, const std::vector<int64_t> &clicks)
{
    std::mt19937 random(7);
    std::uniform_real_distribution<double> noise(-1.0, 1.0);
    std::vector<double> samples(static_cast<std::size_t>(frames) * 2);
    for (int64_t i = 0; i < frames; ++i) {
        const double t = static_cast<double>(i) / kRate;
        double v = 0.2 * std::sin(2 * std::numbers::pi * 220 * t) + 0.1 * std::sin(2 * std::numbers::pi * 660 * t + 1)
                   + 0.05 * std::sin(2 * std::numbers::pi * 3520 * t);
        const double beat = std::fmod(t * 3, 4.0);
        if (beat >= 1.0 && beat < 2.0)
            v += 0.2 * noise(random) * std::exp(-(beat - 1.0) * 4);
        for (int64_t click : clicks)
            if (i >= click && i < click + 24)
                v += i < click + 12 ? 0.7 : -0.7;
        samples[static_cast<std::size_t>(2 * i)] = std::clamp(v, -1.0, 1.0);
        samples[static_cast<std::size_t>(2 * i + 1)] =
            std::clamp(0.7 * v + 0.05 * std::sin(2 * std::numbers::pi * 440 * t), -1.0, 1.0);
    }
    return samples;
}

Bytes wavOf(const std::vector<double> &samples)
{
    Bytes data;
    const SampleCoding coding;
    for (double s : samples)
        putSample(data, coding, s);
    return RiffBuilder().chunk("fmt ", fmtBody(coding)).chunk("data", data).bytes();
}

// What `mpg123 -t` (decode, no output) prints about the stream beyond its banner.
std::string decoderComplaints(const std::string &file)
{
    const std::string command = "mpg123 -t -q '" + file + "' 2>&1";
    std::unique_ptr<FILE, int (*)(FILE *)> pipe(::popen(command.c_str(), "r"), ::pclose);
    std::string out;
    std::array<char, 256> line{};
    while (pipe && std::fgets(line.data(), line.size(), pipe.get()))
        out += line.data();
    return out;
}

double squaredError(const DecodedAudio &decoded, const std::vector<double> &source, int64_t from, int64_t to)
{
    double error = 0;
    for (int64_t i = std::max<int64_t>(0, from) * 2; i < std::min<int64_t>(to * 2, static_cast<int64_t>(source.size()));
         ++i) {
        const double d = decoded.samples[static_cast<std::size_t>(i)] - source[static_cast<std::size_t>(i)];
        error += d * d;
    }
    return error;
}

struct SettingsCase {
    const char *name;
    std::vector<Item> items;
    int cbrKbps;  // 0 for VBR
};

void PrintTo(const SettingsCase &c, std::ostream *os)
{
    *os << c.name;
}

class ParallelEncodeTest : public GogoTest {
protected:
    Bytes encode(const std::string &source, int processors, const std::vector<Item> &extra = {},
                 const std::string &name = "out.mp3")
    {
        std::vector<Item> items = fileItems(source, path(name));
        items.push_back({GOGO_ITEM_PROCESSORS, static_cast<uint32_t>(processors)});
        items.insert(items.end(), extra.begin(), extra.end());
        const EncodeOutcome outcome = runEncode(items);
        EXPECT_EQ(outcome.lastResult, GOGO_END);
        EXPECT_EQ(outcome.calls, outcome.frameTotal);
        return readFile(path(name));
    }
};

class ParallelSettingsTest : public ParallelEncodeTest, public ::testing::WithParamInterface<SettingsCase> {};

TEST_P(ParallelSettingsTest, JoinedStreamIsGaplessCleanAndAtTheSetRate)
{
    const SettingsCase &c = GetParam();
    const int64_t frames = 6 * kRate + 123;
    writeFile(path("in.wav"), wavOf(musicLike(frames, {kRate})));

    const Bytes joined = encode(path("in.wav"), 3, c.items);

    const DecodedAudio decoded = decodeMp3(joined);
    EXPECT_EQ(decoded.frames(), static_cast<std::size_t>(frames));
    EXPECT_EQ(decoderComplaints(path("out.mp3")), "");
    std::vector<FrameHeader> headers = frameHeaders(joined);
    ASSERT_GT(headers.size(), 200u);
    headers.erase(headers.begin());  // the info tag frame
    std::set<int> kbps;
    for (const FrameHeader &header : headers)
        kbps.insert(header.bitrateKbps);
    if (c.cbrKbps > 0) {
        EXPECT_EQ(kbps, std::set<int>{c.cbrKbps});
    } else {
        EXPECT_GT(kbps.size(), 2u);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Settings, ParallelSettingsTest,
    ::testing::Values(SettingsCase{"cbr128", {}, 128},
                      SettingsCase{"cbr320Psycho", {{GOGO_ITEM_BITRATE, 320}, {GOGO_ITEM_PSYCHO, 1}}, 320},
                      SettingsCase{"cbr64Mono", {{GOGO_ITEM_CHANNEL_MODE, 0}, {GOGO_ITEM_BITRATE, 64}}, 64},
                      SettingsCase{"vbr2", {{GOGO_ITEM_VBR, 2}}, 0}));

// Four encoders, three joins; a click right on each chunk's first sample.
// The split rule: chunk k's encoder starts at k / 4 of (frames - 32), to the
// nearest multiple of 49 frames; each chunk after the first takes its frames
// from 20 frames (its lead-in) past its start, joined within the 10 frames after that.
TEST_F(ParallelEncodeTest, JoinsCostNoQuality)
{
    const int64_t frames = 8 * kRate;
    const int64_t mp3Frames = (frames + kFrameSamples - 1) / kFrameSamples;
    std::vector<int64_t> boundaries;
    for (int k = 1; k <= 3; ++k)
        boundaries.push_back((2 * k * (mp3Frames - 32) + 4 * 49) / (2 * 4 * 49) * 49 + 20);
    std::vector<int64_t> clicks;
    for (int64_t b : boundaries)
        clicks.push_back(b * kFrameSamples - kCodecDelay);
    const std::vector<double> source = musicLike(frames, clicks);
    writeFile(path("in.wav"), wavOf(source));

    const DecodedAudio single = decodeMp3(encode(path("in.wav"), 1, {}, "one.mp3"));
    const DecodedAudio joined = decodeMp3(encode(path("in.wav"), 4, {}, "four.mp3"));
    ASSERT_EQ(single.frames(), static_cast<std::size_t>(frames));
    ASSERT_EQ(joined.frames(), static_cast<std::size_t>(frames));
    EXPECT_NE(single.samples, joined.samples);  // the joins did happen

    double signal = 0;
    for (double s : source)
        signal += s * s;
    const double snrSingle = 10 * std::log10(signal / squaredError(single, source, 0, frames));
    const double snrJoined = 10 * std::log10(signal / squaredError(joined, source, 0, frames));
    EXPECT_NEAR(snrJoined, snrSingle, 0.1);

    // 20 ms windows around every frame start where a join may fall.
    constexpr int64_t kHalfWindow = kRate / 100;
    for (int64_t b : boundaries) {
        for (int64_t frame = b; frame <= b + 10; ++frame) {
            const int64_t centre = frame * kFrameSamples - kCodecDelay;
            const double one = squaredError(single, source, centre - kHalfWindow, centre + kHalfWindow);
            const double many = squaredError(joined, source, centre - kHalfWindow, centre + kHalfWindow);
            EXPECT_LE(10 * std::log10((many + 1e-12) / (one + 1e-12)), 2.0) << "frame " << frame;
        }
    }
}

// The containers around a joined stream: RIFF WAVE sizes and sample count
// of the joined stream; a device takes it without the info tag.
TEST_F(ParallelEncodeTest, JoinedStreamGoesIntoEveryContainer)
{
    const int64_t frames = 6 * kRate + 5;
    writeFile(path("in.wav"), wavOf(musicLike(frames, {})));

    const Bytes riff = encode(path("in.wav"), 2, {{GOGO_ITEM_OUTPUT_FORMAT, 1}}, "out.wav");
    const Bytes data = riffChunk(riff, "data");
    const Bytes fact = riffChunk(riff, "fact");
    ASSERT_EQ(fact.size(), 4u);
    EXPECT_EQ(fact[0] | fact[1] << 8 | fact[2] << 16 | fact[3] << 24, frames);
    EXPECT_EQ(riff.size(), 8 + (riff[4] | riff[5] << 8 | riff[6] << 16 | static_cast<std::size_t>(riff[7]) << 24));
    EXPECT_EQ(decodeMp3(data).frames(), static_cast<std::size_t>(frames));

    std::vector<Item> items = fileItems(path("in.wav"), "/dev/null");
    items.push_back({GOGO_ITEM_PROCESSORS, 2});
    EXPECT_EQ(runEncode(items).lastResult, GOGO_END);
}

// A file too short to split is the single encoder's, byte for byte.
TEST_F(ParallelEncodeTest, WhatCannotBeSplitIsTheSingleEncodersStream)
{
    writeFile(path("short.wav"), wavOf(musicLike(kRate / 2, {})));
    EXPECT_EQ(encode(path("short.wav"), 4, {}, "a.mp3"), encode(path("short.wav"), 1, {}, "b.mp3"));
}

TEST_F(ParallelEncodeTest, AbortLeavesNothing)
{
    writeFile(path("in.wav"), wavOf(musicLike(6 * kRate, {})));
    std::vector<Item> items = fileItems(path("in.wav"), path("out.mp3"));
    items.push_back({GOGO_ITEM_PROCESSORS, 2});
    const EncodeOutcome outcome = runEncode(items, 20);
    EXPECT_EQ(outcome.lastResult, -1);
    EXPECT_EQ(folderEntries(), std::vector<std::string>{"in.wav"});
}

// A chunk's encoder that fails (here: the source shrinks under it) fails the encode.
TEST_F(ParallelEncodeTest, FailureInAChunkFailsTheEncode)
{
    writeFile(path("in.wav"), wavOf(musicLike(20 * kRate, {})));
    ASSERT_EQ(MPGE_initializeWork(), GOGO_OK);
    for (const Item &item : fileItems(path("in.wav"), path("out.mp3")))
        MPGE_setConfigure(item.item, item.value1, item.secondValue());
    MPGE_setConfigure(GOGO_ITEM_PROCESSORS, 2, 0);
    ASSERT_EQ(MPGE_detectConfigure(), GOGO_OK);
    std::filesystem::resize_file(path("in.wav"), 2 * kRate * 4);
    int32_t result = GOGO_OK;
    while (result == GOGO_OK)
        result = MPGE_processFrame();
    EXPECT_EQ(result, GOGO_ERR_READ);
    EXPECT_EQ(MPGE_endCoder(), GOGO_OK);
    EXPECT_EQ(folderEntries(), std::vector<std::string>{"in.wav"});
}

}  // namespace
