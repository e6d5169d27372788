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

int frameSamplesAt(int rate)
{
    return rate >= 32000 ? 1152 : 576;
}

// The chunks the library cuts a source of `frames` sample frames into.
gogo::ChunkPlan planFor(int64_t frames, int rate, int processors)
{
    const int frameSamples = frameSamplesAt(rate);
    return {static_cast<std::uint64_t>((frames + frameSamples - 1) / frameSamples), processors};
}

// A decode lined up with its source: source sample frame i is decoded frame i + delay.
struct LinedUp {
    DecodedAudio audio;
    int64_t delay;
};

// Silence put before the source for a second single encode whose frames fall
// elsewhere on the music (not a multiple of any frame size): as good an
// encode as the first, different in every frame.
constexpr int64_t kShift = 307;

// A source against the decodes of its encodes, overall and in 20 ms windows
// centred on frame starts, where joins fall.
class SourceComparison {
public:
    SourceComparison(const std::vector<double> &source, int rate, int channels)
        : source_(source)
        , rate_(rate)
        , channels_(channels)
        , halfWindow_(rate / 100)
    {}

    int64_t frames() const { return static_cast<int64_t>(source_.size()) / channels_; }
    int rate() const { return rate_; }

    // `lead`: sample frames of silence the encoded file had before the source.
    LinedUp lineUp(const Bytes &mp3, int64_t lead = 0) const
    {
        DecodedAudio audio = decodeMp3(mp3);
        // Without an info tag the decode still holds the codec delay.
        const bool gapless = static_cast<int64_t>(audio.frames()) == lead + frames();
        return {std::move(audio), lead + (gapless ? 0 : kCodecDelay)};
    }

    double snrDb(const LinedUp &decode) const
    {
        double signal = 0;
        for (double s : source_)
            signal += s * s;
        return 10 * std::log10(signal / error(decode, 0, frames()));
    }

    // How many dB more error `b` has than `a` in the window around where frame `frame` starts.
    double windowDb(const LinedUp &a, const LinedUp &b, int64_t frame) const
    {
        const int64_t centre = frame * frameSamplesAt(rate_) - kCodecDelay;
        return 10
               * std::log10((error(b, centre - halfWindow_, centre + halfWindow_) + 1e-12)
                            / (error(a, centre - halfWindow_, centre + halfWindow_) + 1e-12));
    }

private:
    // Squared error over sample frames [from, to) of the source.
    double error(const LinedUp &decode, int64_t from, int64_t to) const
    {
        double error = 0;
        for (int64_t i = std::max<int64_t>(0, from); i < std::min(to, frames()); ++i)
            for (int c = 0; c < channels_; ++c) {
                const auto at = static_cast<std::size_t>((i + decode.delay) * channels_ + c);
                const double d = (at < decode.audio.samples.size() ? decode.audio.samples[at] : 0.0)
                                 - source_[static_cast<std::size_t>(i * channels_ + c)];
                error += d * d;
            }
        return error;
    }

    const std::vector<double> &source_;
    int rate_;
    int channels_;
    int64_t halfWindow_;
};

// The windows around one join: the joined stream's worst and the shifted
// single encode's worst, each against the single encoder's.
struct JoinWindows {
    double joinedDb = 0;
    double shiftedDb = 0;
};

// A joined stream against the single encoder's, overall and join by join.
struct JoinFigures {
    double snrSingle = 0;
    double snrJoined = 0;
    std::vector<JoinWindows> joins;
};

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

    // `single` and `joined` encode `source` with `items` on one and on
    // `processors` threads; the source is encoded once more, shifted.
    JoinFigures measureJoins(const std::vector<double> &source, const SampleCoding &coding,
                             const std::vector<Item> &items, int processors, const Bytes &single, const Bytes &joined)
    {
        std::vector<double> shifted(static_cast<std::size_t>(kShift * coding.channels), 0.0);
        shifted.insert(shifted.end(), source.begin(), source.end());
        writeFile(path("shifted.wav"), wavOf(shifted, coding));

        const SourceComparison compare(source, coding.rate, coding.channels);
        const LinedUp one = compare.lineUp(single);
        const LinedUp many = compare.lineUp(joined);
        const LinedUp other = compare.lineUp(encode(path("shifted.wav"), 1, items, "shifted.mp3"), kShift);
        EXPECT_EQ(many.audio.frames(), one.audio.frames());
        JoinFigures figures{compare.snrDb(one), compare.snrDb(many), {}};
        const gogo::ChunkPlan plan = planFor(compare.frames(), compare.rate(), processors);
        EXPECT_EQ(plan.count(), static_cast<std::size_t>(processors));
        for (std::size_t k = 1; k < plan.count(); ++k) {
            JoinWindows &join = figures.joins.emplace_back();
            for (std::uint64_t frame = plan.boundary(k); frame <= plan.boundary(k) + gogo::ChunkPlan::kOverlap;
                 ++frame) {
                const auto f = static_cast<int64_t>(frame);
                join.joinedDb = std::max(join.joinedDb, compare.windowDb(one, many, f));
                join.shiftedDb = std::max(join.shiftedDb, compare.windowDb(one, other, f));
            }
        }
        return figures;
    }
};

// As good as one encoder: overall, and around every join no worse than a
// second single encode is there, or than 2 dB.
void expectJoinsAsGood(const JoinFigures &figures)
{
    EXPECT_NEAR(figures.snrJoined, figures.snrSingle, 0.1);
    for (std::size_t k = 0; k < figures.joins.size(); ++k)
        EXPECT_LE(figures.joins[k].joinedDb, std::max(2.0, figures.joins[k].shiftedDb))
            << "join " << k + 1 << ", the shifted encode " << figures.joins[k].shiftedDb << " dB";
}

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
    const gogo::ChunkPlan plan = planFor(frames, kRate, 4);
    ASSERT_EQ(plan.count(), 4u);
    std::vector<int64_t> boundaries;
    for (std::size_t k = 1; k <= 3; ++k)
        boundaries.push_back(static_cast<int64_t>(plan.boundary(k)));
    std::vector<int64_t> clicks;
    for (int64_t b : boundaries)
        clicks.push_back(b * kFrameSamples - kCodecDelay);
    const std::vector<double> source = musicLike(frames, clicks);
    writeFile(path("in.wav"), wavOf(source));

    const Bytes single = encode(path("in.wav"), 1, {}, "one.mp3");
    const Bytes joined = encode(path("in.wav"), 4, {}, "four.mp3");
    const DecodedAudio decodedSingle = decodeMp3(single);
    const DecodedAudio decodedJoined = decodeMp3(joined);
    ASSERT_EQ(decodedSingle.frames(), static_cast<std::size_t>(frames));
    ASSERT_EQ(decodedJoined.frames(), static_cast<std::size_t>(frames));
    EXPECT_NE(decodedSingle.samples, decodedJoined.samples);  // the joins did happen

    expectJoinsAsGood(measureJoins(source, {}, {}, 4, single, joined));
}

// Hard material for the joins: dense noise that drains the bit reservoir at
// VBR's top rate, rates whose frames are too small for an info tag, noise
// bursts on four threads, a square wave whose single encodes differ widely.
struct HardCase {
    const char *name;
    int processors;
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

// Full scale, 110 Hz.
std::vector<double> squareWave(int rate, int channels, int64_t frames)
{
    std::vector<double> samples;
    for (int64_t i = 0; i < frames; ++i) {
        const double v = std::fmod(static_cast<double>(i) * 110 / rate, 1.0) < 0.5 ? 1.0 : -1.0;
        samples.insert(samples.end(), static_cast<std::size_t>(channels), v);
    }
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
// single encoder's; after it they are as good.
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
    const Bytes split = encode(path("in.wav"), c.processors, c.items, "split.mp3");
    EXPECT_EQ(decoderComplaints(path("split.mp3")), "");

    std::vector<gogo::Mp3Frame> one;
    std::vector<gogo::Mp3Frame> joined;
    gogo::FrameSplitter().append(single, one);
    gogo::FrameSplitter().append(split, joined);
    ASSERT_EQ(joined.size(), one.size());
    // Only a stream with an info tag decodes to the source's length.
    const bool tagged = decodeMp3(single).frames() == static_cast<std::size_t>(frames);
    const std::size_t firstJoin = planFor(frames, c.rate, c.processors).boundary(1) + (tagged ? 1 : 0);
    for (std::size_t i = tagged ? 1 : 0; i < firstJoin; ++i)
        ASSERT_EQ(audioOf(joined[i]), audioOf(one[i])) << "frame " << i;

    expectJoinsAsGood(measureJoins(source, coding, c.items, c.processors, single, split));
}

INSTANTIATE_TEST_SUITE_P(
    Material, ParallelHardMaterialTest,
    ::testing::Values(HardCase{"noiseAndNearSilenceV0", 2, 44100, 2, 4.0, {{GOGO_ITEM_VBR, 0}}, noiseAndNearSilence},
                      HardCase{"whiteNoiseV0", 2, 44100, 2, 3.4, {{GOGO_ITEM_VBR, 0}}, whiteNoise},
                      HardCase{"sweepMono22kAt32", 2, 22050, 1, 6.0, {{GOGO_ITEM_BITRATE, 32}}, sweep},
                      HardCase{"noiseStereo16kAt32", 2, 16000, 2, 10.0, {{GOGO_ITEM_BITRATE, 32}}, whiteNoise},
                      HardCase{
                          "noiseBursts48kAt128", 4, 48000, 2, 12.0, {{GOGO_ITEM_BITRATE, 128}}, noiseAndNearSilence},
                      HardCase{"squareMonoV2", 2, 44100, 1, 12.0, {{GOGO_ITEM_VBR, 2}}, squareWave}));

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
    const Bytes split = encode(path("in.wav"), c.processors, c.items, "two.mp3");
    EXPECT_EQ(encode(path("in.wav"), c.processors, c.items, "again.mp3"), split);
    EXPECT_EQ(decoderComplaints(path("two.mp3")), "");
    const SourceComparison compare(source, c.rate, c.channels);
    const LinedUp one = compare.lineUp(single);
    const LinedUp two = compare.lineUp(split);
    ASSERT_EQ(two.audio.frames(), static_cast<std::size_t>(frames));

    const gogo::ChunkPlan plan = planFor(frames, c.rate, c.processors);
    ASSERT_EQ(plan.count(), 2u);
    // Counted with the info tag frame.
    const std::size_t overlapEnd = plan.boundary(1) + gogo::ChunkPlan::kOverlap + 1;
    const std::size_t joined = firstDifferentFrame(single, split);
    EXPECT_GE(joined, overlapEnd);
    EXPECT_LT(joined, overlapEnd + 32);

    // As good as one encoder's, overall and in 20 ms around the join.
    EXPECT_NEAR(compare.snrDb(two), compare.snrDb(one), 0.1);
    EXPECT_LE(compare.windowDb(one, two, static_cast<int64_t>(joined - 1)), 2.0);
}

INSTANTIATE_TEST_SUITE_P(
    Material, ParallelLateJoinTest,
    ::testing::Values(HardCase{"noiseBurstsV0", 2, 44100, 2, 10.0, {{GOGO_ITEM_VBR, 0}}, noiseBursts},
                      HardCase{
                          "burstsOnAFloor48kAt128", 2, 48000, 2, 10.0, {{GOGO_ITEM_BITRATE, 128}}, burstsOnAFloor}));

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
