// Item 19 above 1: one file encoded by several encoders and joined into one
// stream that decodes like the single encoder's, gaplessly and without a
// decoder complaint, and that fails or aborts like a single encode.
#include "ChunkPlan.h"
#include "GogoTestSupport.h"
#include "Mp3Decoder.h"
#include "Mp3Frame.h"

#include <array>
#include <atomic>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <numbers>
#include <random>
#include <set>
#include <sys/resource.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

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

Bytes wavOf(const std::vector<double> &samples, const SampleCoding &coding = {})
{
    Bytes data;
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
TEST_F(ParallelEncodeTest, JoinsCostNoQuality)
{
    const int64_t frames = 8 * kRate;
    const gogo::ChunkPlan plan((frames + kFrameSamples - 1) / kFrameSamples, 4);
    ASSERT_EQ(plan.count(), 4u);
    std::vector<int64_t> boundaries;
    for (std::size_t k = 1; k <= 3; ++k)
        boundaries.push_back(static_cast<int64_t>(plan.boundary(k)));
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
        for (int64_t frame = b; frame <= b + static_cast<int64_t>(gogo::ChunkPlan::kOverlap); ++frame) {
            const int64_t centre = frame * kFrameSamples - kCodecDelay;
            const double one = squaredError(single, source, centre - kHalfWindow, centre + kHalfWindow);
            const double many = squaredError(joined, source, centre - kHalfWindow, centre + kHalfWindow);
            EXPECT_LE(10 * std::log10((many + 1e-12) / (one + 1e-12)), 2.0) << "frame " << frame;
        }
    }
}

// Hard material for the joins: dense noise that drains the bit reservoir at
// VBR's top rate, and rates whose frames are too small for an info tag.
struct HardCase {
    const char *name;
    int rate;
    int channels;
    double seconds;
    std::vector<Item> items;
    std::vector<double> (*signal)(int rate, int channels, int64_t frames);
};

void PrintTo(const HardCase &c, std::ostream *os)
{
    *os << c.name;
}

std::vector<double> noiseAndNearSilence(int rate, int channels, int64_t frames)
{
    std::mt19937 random(0);
    std::uniform_real_distribution<double> noise(-0.9, 0.9);
    std::vector<double> samples(static_cast<std::size_t>(frames * channels));
    for (std::size_t i = 0; i < samples.size(); ++i)
        samples[i] = noise(random) * ((i / static_cast<std::size_t>(channels) / (rate / 4)) % 2 == 0 ? 1.0 : 0.001);
    return samples;
}

// Gaussian, clipped at full scale.
std::vector<double> whiteNoise(int, int channels, int64_t frames)
{
    std::mt19937 random(0);
    std::normal_distribution<double> noise(0, 1);
    std::vector<double> samples(static_cast<std::size_t>(frames * channels));
    for (double &s : samples)
        s = std::clamp(noise(random), -1.0, 1.0);
    return samples;
}

std::vector<double> sweep(int rate, int channels, int64_t frames)
{
    std::vector<double> samples;
    const double seconds = static_cast<double>(frames) / rate;
    for (int64_t i = 0; i < frames; ++i) {
        const double t = static_cast<double>(i) / rate;
        const double v = 0.8 * std::sin(2 * std::numbers::pi * (100 * t + 3900 / seconds * t * t));
        samples.insert(samples.end(), static_cast<std::size_t>(channels), v);
    }
    return samples;
}

// Squared error of `decoded` against the source, sample frames [from, to)
// of the source; a stream without an info tag still holds the codec delay.
double errorOver(const DecodedAudio &decoded, const std::vector<double> &source, int channels, int64_t delay,
                 int64_t from, int64_t to)
{
    double error = 0;
    const auto total = static_cast<int64_t>(source.size()) / channels;
    for (int64_t i = std::max<int64_t>(0, from); i < std::min(to, total); ++i)
        for (int c = 0; c < channels; ++c) {
            const auto at = static_cast<std::size_t>((i + delay) * channels + c);
            const double d = (at < decoded.samples.size() ? decoded.samples[at] : 0.0)
                             - source[static_cast<std::size_t>(i * channels + c)];
            error += d * d;
        }
    return error;
}

// The bytes of a frame that say what it plays: all but main_data_begin and the CRC word.
Bytes audioOf(const gogo::Mp3Frame &frame)
{
    Bytes bytes(frame.prefix.begin(), frame.prefix.end());
    const std::size_t side = bytes.size() - frame.header.sideInfoBytes();
    bytes[side] = 0;
    if (frame.header.mpeg1)
        bytes[side + 1] &= 0x7F;
    bytes.insert(bytes.end(), frame.mainData.begin(), frame.mainData.end());
    return bytes;
}

class ParallelHardMaterialTest : public ParallelEncodeTest, public ::testing::WithParamInterface<HardCase> {};

// Split or not, the encode succeeds; up to the first join the frames are the
// single encoder's; the joins cost no quality.
TEST_P(ParallelHardMaterialTest, SplitEncodeIsTheSingleEncodersUpToTheJoinAndAsGoodAfter)
{
    const HardCase &c = GetParam();
    const auto frames = static_cast<int64_t>(c.seconds * c.rate);
    const std::vector<double> source = c.signal(c.rate, c.channels, frames);
    SampleCoding coding;
    coding.rate = c.rate;
    coding.channels = c.channels;
    writeFile(path("in.wav"), wavOf(source, coding));

    const Bytes single = encode(path("in.wav"), 1, c.items, "one.mp3");
    const Bytes split = encode(path("in.wav"), 2, c.items, "two.mp3");
    EXPECT_EQ(decoderComplaints(path("two.mp3")), "");

    std::vector<gogo::Mp3Frame> one;
    std::vector<gogo::Mp3Frame> two;
    gogo::FrameSplitter().append(single, one);
    gogo::FrameSplitter().append(split, two);
    ASSERT_EQ(two.size(), one.size());
    const int frameSamples = c.rate >= 32000 ? 1152 : 576;
    const bool tagged = one.size() > static_cast<std::size_t>((frames + 576 + frameSamples - 1) / frameSamples + 1);
    const gogo::ChunkPlan plan(static_cast<std::uint64_t>((frames + frameSamples - 1) / frameSamples), 2);
    ASSERT_EQ(plan.count(), 2u);
    const std::size_t firstJoin = plan.boundary(1) + (tagged ? 1 : 0);
    for (std::size_t i = tagged ? 1 : 0; i < firstJoin; ++i)
        ASSERT_EQ(audioOf(two[i]), audioOf(one[i])) << "frame " << i;

    const DecodedAudio decodedOne = decodeMp3(single);
    const DecodedAudio decodedTwo = decodeMp3(split);
    ASSERT_EQ(decodedTwo.frames(), decodedOne.frames());
    const int64_t delay = tagged ? 0 : kCodecDelay;
    double signal = 0;
    for (double s : source)
        signal += s * s;
    EXPECT_NEAR(10 * std::log10(signal / errorOver(decodedTwo, source, c.channels, delay, 0, frames)),
                10 * std::log10(signal / errorOver(decodedOne, source, c.channels, delay, 0, frames)), 0.1);
    // At low rates the windows around a join scatter a few dB both ways.
    const double bound = c.rate >= 32000 ? 2.0 : 6.0;
    const int64_t halfWindow = c.rate / 100;
    for (std::uint64_t frame = plan.boundary(1); frame <= plan.boundary(1) + gogo::ChunkPlan::kOverlap; ++frame) {
        const int64_t centre = static_cast<int64_t>(frame) * frameSamples - kCodecDelay;
        const double a = errorOver(decodedOne, source, c.channels, delay, centre - halfWindow, centre + halfWindow);
        const double b = errorOver(decodedTwo, source, c.channels, delay, centre - halfWindow, centre + halfWindow);
        EXPECT_LE(10 * std::log10((b + 1e-12) / (a + 1e-12)), bound) << "frame " << frame;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Material, ParallelHardMaterialTest,
    ::testing::Values(HardCase{"noiseAndNearSilenceV0", 44100, 2, 4.0, {{GOGO_ITEM_VBR, 0}}, noiseAndNearSilence},
                      HardCase{"whiteNoiseV0", 44100, 2, 3.4, {{GOGO_ITEM_VBR, 0}}, whiteNoise},
                      HardCase{"sweepMono22kAt32", 22050, 1, 6.0, {{GOGO_ITEM_BITRATE, 32}}, sweep},
                      HardCase{"noiseStereo16kAt32", 16000, 2, 10.0, {{GOGO_ITEM_BITRATE, 32}}, whiteNoise}));

// Noise in bursts every 1.5 s, `shared` of it alike in every channel.
struct Bursts {
    unsigned seed;
    double phase;   // seconds into the first period
    double length;  // seconds
    double loud;
    double floor;
    double shared;
};

std::vector<double> bursts(const Bursts &b, int rate, int channels, int64_t frames)
{
    std::mt19937 random(b.seed);
    std::uniform_real_distribution<double> noise(-1.0, 1.0);
    std::vector<double> samples;
    for (int64_t i = 0; i < frames; ++i) {
        const double t = static_cast<double>(i) / rate;
        const double gain = std::fmod(t + b.phase, 1.5) < b.length ? b.loud : b.floor;
        const double common = noise(random);
        for (int c = 0; c < channels; ++c)
            samples.push_back(gain * (b.shared * common + (1 - b.shared) * noise(random)));
    }
    return samples;
}

// White noise in half-second bursts, near-silence between.
std::vector<double> noiseBursts(int rate, int channels, int64_t frames)
{
    return bursts({777, 0, 0.5, 0.9, 0.018, 0}, rate, channels, frames);
}

// Bursts nearly alike in every channel over a floor a tenth as loud.
std::vector<double> burstsOnAFloor(int rate, int channels, int64_t frames)
{
    return bursts({2, 0.446, 0.465, 1.0, 0.1, 0.9}, rate, channels, frames);
}

// The index of the first frame whose audio differs between the two streams
// (the info tag frame left out), or the frame count where none does.
std::size_t firstDifferentFrame(const Bytes &a, const Bytes &b)
{
    std::vector<gogo::Mp3Frame> one;
    std::vector<gogo::Mp3Frame> two;
    gogo::FrameSplitter().append(a, one);
    gogo::FrameSplitter().append(b, two);
    std::size_t i = 1;
    while (i < one.size() && i < two.size() && audioOf(one[i]) == audioOf(two[i]))
        ++i;
    return i;
}

class ParallelLateJoinTest : public ParallelEncodeTest, public ::testing::WithParamInterface<HardCase> {};

// Material on which the second chunk's encoder has more reservoir than any
// join in the overlap leaves, and spends it a few frames on: the encoder
// before goes on past the overlap, but only for a few frames, not over the
// whole chunk (which would make the rest of the stream the single
// encoder's). The stream is whole and the same every time.
TEST_P(ParallelLateJoinTest, AJoinThatFailsInTheOverlapCostsAFewFramesNotTheChunk)
{
    const HardCase &c = GetParam();
    const auto frames = static_cast<int64_t>(c.seconds * c.rate);
    SampleCoding coding;
    coding.rate = c.rate;
    coding.channels = c.channels;
    const std::vector<double> source = c.signal(c.rate, c.channels, frames);
    writeFile(path("in.wav"), wavOf(source, coding));

    const Bytes single = encode(path("in.wav"), 1, c.items, "one.mp3");
    const Bytes split = encode(path("in.wav"), 2, c.items, "two.mp3");
    EXPECT_EQ(encode(path("in.wav"), 2, c.items, "again.mp3"), split);
    EXPECT_EQ(decoderComplaints(path("two.mp3")), "");
    const DecodedAudio decodedOne = decodeMp3(single);
    const DecodedAudio decodedTwo = decodeMp3(split);
    ASSERT_EQ(decodedTwo.frames(), static_cast<std::size_t>(frames));

    const gogo::ChunkPlan plan(static_cast<std::uint64_t>((frames + kFrameSamples - 1) / kFrameSamples), 2);
    ASSERT_EQ(plan.count(), 2u);
    // Counted with the info tag frame.
    const std::size_t overlapEnd = plan.boundary(1) + gogo::ChunkPlan::kOverlap + 1;
    const std::size_t joined = firstDifferentFrame(single, split);
    EXPECT_GE(joined, overlapEnd);
    EXPECT_LT(joined, overlapEnd + 32);

    // As good as one encoder's, overall and in 20 ms around the join.
    double signal = 0;
    for (double v : source)
        signal += v * v;
    EXPECT_NEAR(10 * std::log10(signal / errorOver(decodedTwo, source, c.channels, 0, 0, frames)),
                10 * std::log10(signal / errorOver(decodedOne, source, c.channels, 0, 0, frames)), 0.1);
    const int64_t centre = static_cast<int64_t>(joined - 1) * kFrameSamples - kCodecDelay;
    const double one = errorOver(decodedOne, source, c.channels, 0, centre - c.rate / 100, centre + c.rate / 100);
    const double two = errorOver(decodedTwo, source, c.channels, 0, centre - c.rate / 100, centre + c.rate / 100);
    EXPECT_LE(10 * std::log10((two + 1e-12) / (one + 1e-12)), 2.0);
}

INSTANTIATE_TEST_SUITE_P(
    Material, ParallelLateJoinTest,
    ::testing::Values(HardCase{"noiseBurstsV0", 44100, 2, 10.0, {{GOGO_ITEM_VBR, 0}}, noiseBursts},
                      HardCase{"burstsOnAFloor48kAt128", 48000, 2, 10.0, {{GOGO_ITEM_BITRATE, 128}}, burstsOnAFloor}));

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

// However the threads happen to run, the same file and settings give the
// same bytes: the chunks are laid out from the file alone.
TEST_F(ParallelEncodeTest, TheSameFileGivesTheSameBytesEveryTime)
{
    writeFile(path("in.wav"), wavOf(musicLike(20 * kRate, {})));
    const Bytes first = encode(path("in.wav"), 3, {}, "first.mp3");
    for (int run = 0; run < 3; ++run)
        EXPECT_EQ(encode(path("in.wav"), 3, {}, "again.mp3"), first) << run;
    EXPECT_NE(encode(path("in.wav"), 1, {}, "single.mp3"), first);
}

// A file too short to split is the single encoder's, byte for byte.
TEST_F(ParallelEncodeTest, WhatCannotBeSplitIsTheSingleEncodersStream)
{
    writeFile(path("short.wav"), wavOf(musicLike(kRate / 2, {})));
    EXPECT_EQ(encode(path("short.wav"), 4, {}, "a.mp3"), encode(path("short.wav"), 1, {}, "b.mp3"));
}

// The nice values of this process's chunk threads, as the kernel lists them.
std::vector<int> chunkThreadNices()
{
    std::vector<int> nices;
    for (const auto &task : std::filesystem::directory_iterator("/proc/self/task")) {
        std::string name;
        std::getline(std::ifstream(task.path() / "comm"), name);
        if (name != "gogo chunk")
            continue;
        const auto tid = static_cast<id_t>(std::stoi(task.path().filename()));
        errno = 0;
        const int nice = getpriority(PRIO_PROCESS, tid);
        if (errno == 0)
            nices.push_back(nice);
    }
    return nices;
}

// Polls until `count` chunk threads run at `nice`; returns what it saw last.
std::vector<int> chunkThreadsSettleAt(std::size_t count, int nice)
{
    std::vector<int> seen = chunkThreadNices();
    for (int i = 0; i < 2000 && seen != std::vector<int>(count, nice); ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
        seen = chunkThreadNices();
    }
    return seen;
}

// Set up on one thread, driven from another at a lower priority that drops
// again mid-encode: every chunk thread runs as the driving thread does.
TEST_F(ParallelEncodeTest, ChunkThreadsRunAsTheThreadThatDrivesTheEncode)
{
    writeFile(path("in.wav"), wavOf(musicLike(60 * kRate, {})));
    ASSERT_EQ(MPGE_initializeWork(), GOGO_OK);
    for (const Item &item : fileItems(path("in.wav"), path("out.mp3")))
        MPGE_setConfigure(item.item, item.value1, item.secondValue());
    MPGE_setConfigure(GOGO_ITEM_PROCESSORS, 2, 0);
    ASSERT_EQ(MPGE_detectConfigure(), GOGO_OK);

    std::atomic<pid_t> driverTid{0};
    int32_t result = GOGO_OK;
    std::thread driver([&] {
        setpriority(PRIO_PROCESS, static_cast<id_t>(gettid()), 7);
        driverTid = gettid();
        while (result == GOGO_OK)
            result = MPGE_processFrame();
    });
    // The first step waits for the first chunk: both chunk threads are at work meanwhile.
    const std::vector<int> atStart = chunkThreadsSettleAt(2, 7);
    setpriority(PRIO_PROCESS, static_cast<id_t>(driverTid.load()), 12);
    const std::vector<int> afterChange = chunkThreadsSettleAt(2, 12);
    driver.join();
    EXPECT_EQ(MPGE_endCoder(), GOGO_OK);

    EXPECT_EQ(result, GOGO_END);
    EXPECT_EQ(atStart, std::vector<int>(2, 7));
    EXPECT_EQ(afterChange, std::vector<int>(2, 12));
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
