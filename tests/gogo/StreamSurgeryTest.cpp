// Frames cut out of real LAME streams with their main data, laid out again,
// and the info tag rewritten for what was laid out; how a file is cut into chunks.
#include "ChunkJoiner.h"
#include "GogoError.h"
#include "InfoTag.h"
#include "MainDataPacker.h"
#include "Mp3Decoder.h"
#include "Mp3Frame.h"

#include <gtest/gtest.h>
#include <lame/lame.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <numbers>
#include <random>

using namespace gogo;
using gogotest::Bytes;

namespace {

struct StreamCase {
    const char *name;
    int rate;
    int channels;
    int kbps;  // 0: VBR
    bool mpeg1;
    std::size_t sideInfoBytes;
    std::size_t frameBytes;  // without padding; 0 for VBR
};

void PrintTo(const StreamCase &c, std::ostream *os)
{
    *os << c.name;
}

struct LameOutput {
    Bytes stream;  // the info tag frame first
    Bytes tag;     // LAME's own info tag for it
    std::size_t samples = 0;
};

// Tones with noise bursts and clicks, encoded by LAME.
LameOutput encodeWithLame(const StreamCase &c, int seconds = 2, bool protect = false)
{
    std::unique_ptr<lame_global_flags, int (*)(lame_global_flags *)> lame(lame_init(), lame_close);
    lame_set_num_channels(lame.get(), c.channels);
    lame_set_in_samplerate(lame.get(), c.rate);
    lame_set_mode(lame.get(), c.channels == 1 ? MONO : JOINT_STEREO);
    if (c.kbps > 0) {
        lame_set_brate(lame.get(), c.kbps);
    } else {
        lame_set_VBR(lame.get(), vbr_mtrh);
        lame_set_VBR_q(lame.get(), 2);
    }
    lame_set_bWriteVbrTag(lame.get(), 1);
    lame_set_error_protection(lame.get(), protect ? 1 : 0);
    EXPECT_GE(lame_init_params(lame.get()), 0);

    LameOutput out;
    out.samples = static_cast<std::size_t>(seconds * c.rate + 77);
    std::mt19937 random(11);
    std::uniform_real_distribution<float> noise(-0.3f, 0.3f);
    std::vector<short> pcm;
    for (std::size_t i = 0; i < out.samples; ++i) {
        const double t = static_cast<double>(i) / c.rate;
        double v = 0.3 * std::sin(2 * std::numbers::pi * 330 * t) + 0.1 * std::sin(2 * std::numbers::pi * 1700 * t);
        if (std::fmod(t, 0.5) < 0.1)
            v += noise(random);
        if (i % 20000 < 10)
            v = 0.9;
        for (int ch = 0; ch < c.channels; ++ch)
            pcm.push_back(static_cast<short>(v * (ch == 0 ? 30000 : 20000)));
    }
    out.stream.resize(pcm.size() * 2 + 7200);
    int written = c.channels == 2
                      ? lame_encode_buffer_interleaved(lame.get(), pcm.data(), static_cast<int>(out.samples),
                                                       out.stream.data(), static_cast<int>(out.stream.size()))
                      : lame_encode_buffer(lame.get(), pcm.data(), pcm.data(), static_cast<int>(out.samples),
                                           out.stream.data(), static_cast<int>(out.stream.size()));
    written +=
        lame_encode_flush(lame.get(), out.stream.data() + written, static_cast<int>(out.stream.size()) - written);
    out.stream.resize(static_cast<std::size_t>(written));
    out.tag.resize(4096);
    out.tag.resize(lame_get_lametag_frame(lame.get(), out.tag.data(), out.tag.size()));
    std::copy(out.tag.begin(), out.tag.end(), out.stream.begin());  // over the frame reserved for it
    return out;
}

std::vector<Mp3Frame> split(const Bytes &stream)
{
    FrameSplitter splitter;
    std::vector<Mp3Frame> frames;
    splitter.append(stream, frames);
    EXPECT_TRUE(splitter.empty());
    return frames;
}

// The stream's frames as they stand, header to end.
std::vector<std::span<const unsigned char>> wholeFrames(std::span<const unsigned char> stream)
{
    std::vector<std::span<const unsigned char>> frames;
    while (const auto header = parseFrameHeader(stream)) {
        if (stream.size() < header->frameBytes())
            break;
        frames.push_back(stream.first(header->frameBytes()));
        stream = stream.subspan(header->frameBytes());
    }
    EXPECT_TRUE(stream.empty());
    return frames;
}

// The audio frames laid out again, behind the stream's own first frame (its info tag).
Bytes repacked(const LameOutput &lame, const std::vector<Mp3Frame> &frames, bool variableSize)
{
    Bytes out(lame.stream.begin(), lame.stream.begin() + static_cast<std::ptrdiff_t>(frames[0].header.frameBytes()));
    MainDataPacker packer(variableSize ? 320 : 0, [&](std::span<const unsigned char> frame) {
        out.insert(out.end(), frame.begin(), frame.end());
    });
    for (std::size_t i = 1; i < frames.size(); ++i)
        packer.add(frames[i]);
    packer.finish();
    return out;
}

class StreamSurgeryTest : public ::testing::TestWithParam<StreamCase> {};

TEST_P(StreamSurgeryTest, FramesAreCutWithTheirHeadersAndMainData)
{
    const StreamCase &c = GetParam();
    const LameOutput lame = encodeWithLame(c);
    const std::vector<Mp3Frame> frames = split(lame.stream);
    ASSERT_GT(frames.size(), 10u);

    std::size_t bytes = 0;
    for (const Mp3Frame &frame : frames) {
        EXPECT_EQ(frame.header.mpeg1, c.mpeg1);
        EXPECT_EQ(frame.header.sampleRate, c.rate);
        EXPECT_EQ(frame.header.channels, c.channels);
        EXPECT_EQ(frame.header.sideInfoBytes(), c.sideInfoBytes);
        if (c.kbps > 0) {
            EXPECT_EQ(frame.header.frameBytes(), c.frameBytes + (frame.header.padding ? 1 : 0));
        }
        EXPECT_EQ(frame.mainData.size(), frame.side.mainDataBytes(frame.header));
        EXPECT_LE(static_cast<std::size_t>(frame.side.mainDataBegin), frame.header.maxMainDataBegin());
        bytes += frame.header.frameBytes();
    }
    EXPECT_EQ(bytes, lame.stream.size());
}

TEST_P(StreamSurgeryTest, LaidOutAgainItDecodesToTheSameSamples)
{
    const StreamCase &c = GetParam();
    const LameOutput lame = encodeWithLame(c);
    const Bytes again = repacked(lame, split(lame.stream), c.kbps == 0);

    // Every frame as a decoder follows it: chained, its main data within reach.
    StreamCheck check;
    for (std::span<const unsigned char> frame : wholeFrames(std::span(again).subspan(lame.tag.size())))
        EXPECT_NO_THROW(check.add(frame));
    const gogotest::DecodedAudio original = gogotest::decodeMp3(lame.stream);
    const gogotest::DecodedAudio decoded = gogotest::decodeMp3(again);
    ASSERT_EQ(original.samples.size(), lame.samples * static_cast<std::size_t>(c.channels));
    EXPECT_EQ(decoded.samples, original.samples);
    if (c.kbps > 0) {
        EXPECT_EQ(again.size(), lame.stream.size());
    }
}

TEST_P(StreamSurgeryTest, TheRewrittenTagIsLamesOwn)
{
    const StreamCase &c = GetParam();
    const LameOutput lame = encodeWithLame(c);
    const std::vector<Mp3Frame> frames = split(lame.stream);
    StreamTally tally;
    std::size_t pos = frames[0].header.frameBytes();
    for (std::size_t i = 1; i < frames.size(); ++i) {
        tally.add(std::span(lame.stream).subspan(pos, frames[i].header.frameBytes()));
        pos += frames[i].header.frameBytes();
    }
    // LAME's tag with everything the tally stands for wiped out.
    Bytes tag = lame.tag;
    const auto field = [&](std::size_t offset) {
        return tag.begin() + static_cast<std::ptrdiff_t>(frames[0].header.prefixBytes() + offset);
    };
    std::fill(field(8), field(116), 0);  // frames, bytes, seek table
    *field(142) &= 0xF0;                 // padding, high bits
    *field(143) = 0;
    std::fill(field(148), field(156), 0);  // music length, music CRC, tag CRC
    ASSERT_NE(tag, lame.tag);
    tally.writeTag(tag, lame.samples, c.mpeg1 ? 1152 : 576, std::nullopt);
    EXPECT_EQ(tag, lame.tag);
}

INSTANTIATE_TEST_SUITE_P(Lame, StreamSurgeryTest,
                         ::testing::Values(StreamCase{"mpeg1Stereo128", 44100, 2, 128, true, 32, 417},
                                           StreamCase{"mpeg1Mono64", 48000, 1, 64, true, 17, 192},
                                           StreamCase{"mpeg1Stereo320", 32000, 2, 320, true, 32, 1440},
                                           StreamCase{"mpeg2Stereo64", 22050, 2, 64, false, 17, 208},
                                           StreamCase{"mpeg25Mono32", 11025, 1, 32, false, 9, 208},
                                           StreamCase{"mpeg1StereoVbr", 44100, 2, 0, true, 32, 0}));

Mp3Frame firstAudioFrame(const StreamCase &c)
{
    return split(encodeWithLame(c).stream).at(5);
}

// A frame that does not fit: refused at a fixed size (CBR); grown to the
// lowest rate that takes it (VBR); refused above the highest rate allowed.
TEST(MainDataPackerTest, AFrameThatDoesNotFitGrowsUpToTheCeilingOrIsRefused)
{
    Mp3Frame frame = firstAudioFrame({"cbr", 44100, 2, 128, true, 32, 417});
    const std::size_t area = frame.header.frameBytes() - frame.header.prefixBytes();
    frame.mainData.assign(area + 1, 0x5A);  // nothing before it to borrow from
    const auto discard = [](std::span<const unsigned char>) {};

    MainDataPacker fixed(0, discard);
    EXPECT_FALSE(fixed.fitInTurn(std::vector<Mp3Frame>{frame}));
    EXPECT_THROW(fixed.add(frame), StreamLayoutError);
    MainDataPacker capped(128, discard);
    EXPECT_THROW(capped.add(frame), StreamLayoutError);

    Bytes out;
    MainDataPacker growing(
        320, [&](std::span<const unsigned char> bytes) { out.insert(out.end(), bytes.begin(), bytes.end()); });
    growing.add(frame);
    growing.finish();
    const auto header = parseFrameHeader(out);
    ASSERT_TRUE(header);
    EXPECT_EQ(header->kbps(), 160);
    EXPECT_EQ(out.size(), header->frameBytes());
    EXPECT_EQ(out[header->prefixBytes() + area], 0x5A);
}

// With error protection, every frame laid out again carries the CRC of its
// new side info, computed as LAME computes it.
TEST(MainDataPackerTest, ProtectedFramesGetTheirCrcAgain)
{
    // At 320 kbit/s LAME keeps its reservoir short of the 511 bytes a frame may reach back.
    const LameOutput lame = encodeWithLame({"cbr", 32000, 2, 320, true, 32, 1440}, 2, true);
    const std::vector<Mp3Frame> frames = split(lame.stream);
    ASSERT_TRUE(frames[1].header.crc);
    const auto original = wholeFrames(lame.stream);
    StreamCheck lames;
    for (std::size_t i = 1; i < original.size(); ++i)
        ASSERT_NO_THROW(lames.add(original[i])) << "LAME's frame " << i;

    const Bytes again = repacked(lame, frames, false);
    const auto laidOut = wholeFrames(again);
    ASSERT_EQ(laidOut.size(), original.size());
    std::size_t changed = 0;
    StreamCheck check;
    for (std::size_t i = 1; i < laidOut.size(); ++i) {
        changed += std::equal(laidOut[i].begin() + 6, laidOut[i].begin() + 38, original[i].begin() + 6) ? 0 : 1;
        EXPECT_NO_THROW(check.add(laidOut[i])) << "frame " << i;
    }
    EXPECT_GT(changed, 0u);

    Bytes broken(original[1].begin(), original[1].end());
    broken[5] ^= 1;
    EXPECT_THROW(StreamCheck().add(broken), StreamLayoutError);
}

TEST(MainDataPackerTest, LaterFramesBorrowWhatEarlierOnesLeft)
{
    Mp3Frame small = firstAudioFrame({"cbr", 44100, 2, 128, true, 32, 417});
    const std::size_t area = small.header.frameBytes() - small.header.prefixBytes();
    small.mainData.assign(area - 100, 1);
    Mp3Frame big = small;
    big.mainData.assign(area + 100, 2);
    // As if their own encoder had had a full reservoir.
    small.side.mainDataBegin = big.side.mainDataBegin = 511;

    Bytes out;
    MainDataPacker packer(
        0, [&](std::span<const unsigned char> bytes) { out.insert(out.end(), bytes.begin(), bytes.end()); });
    EXPECT_TRUE(packer.fitInTurn(std::vector<Mp3Frame>{small, big}));
    EXPECT_FALSE(packer.fitInTurn(std::vector<Mp3Frame>{big, small}));
    packer.add(small);
    packer.add(big);
    packer.finish();
    // The big frame's data starts 100 bytes back, in the small frame's area.
    const std::size_t second = small.header.frameBytes();
    ASSERT_EQ(out.size(), 2 * second);
    EXPECT_EQ(parseSideInfo(small.header, std::span(out).subspan(second + 4)).mainDataBegin, 100);
    EXPECT_EQ(out[second - 101], 1);
    EXPECT_EQ(out[second - 100], 2);
    EXPECT_EQ(out.back(), 2);
}

// Stands in for the encoder of a chunk cut from one LAME stream: goes on
// with that stream's frames, counting what it is asked for.
class StreamContinuation final : public ChunkContinuation {
public:
    StreamContinuation(const std::vector<Mp3Frame> &frames, std::uint64_t next, std::size_t &made)
        : frames_(frames)
        , next_(next)
        , made_(made)
    {}
    std::vector<Mp3Frame> continueTo(std::uint64_t end) override
    {
        const std::uint64_t to = std::min<std::uint64_t>(end, frames_.size());
        std::vector<Mp3Frame> out(frames_.begin() + static_cast<std::ptrdiff_t>(next_),
                                  frames_.begin() + static_cast<std::ptrdiff_t>(to));
        made_ += out.size();
        next_ = to;
        return out;
    }

private:
    const std::vector<Mp3Frame> &frames_;
    std::uint64_t next_;
    std::size_t &made_;
};

// Chunk k of `plan` cut from `frames`, with a stand-in encoder that goes on
// with them, counting into `continued`.
EncodedChunk chunkOf(const std::vector<Mp3Frame> &frames, const ChunkPlan &plan, std::size_t k, std::size_t &continued)
{
    const ChunkSpan span = plan.span(k);
    EncodedChunk c;
    c.firstFrame = span.keepFrom;
    const std::uint64_t end = std::min<std::uint64_t>(span.keepEnd, frames.size());
    c.frames.assign(frames.begin() + static_cast<std::ptrdiff_t>(span.keepFrom),
                    frames.begin() + static_cast<std::ptrdiff_t>(end));
    if (end < frames.size())
        c.encoder = std::make_unique<StreamContinuation>(frames, end, continued);
    return c;
}

// Chunks whose first frames no frame before can lead into (their first
// granule's window does not follow): for how many frames from the chunk's
// boundary, and what that costs.
struct Obstacle {
    const char *name;
    std::vector<std::size_t> chunks;
    std::uint64_t frames;   // kToEnd: up to the next boundary
    std::size_t continued;  // chunks the encoder before goes on into
    bool wholeChunk;        // it makes all of chunk 2; else 3 frames past each overlap
};

void PrintTo(const Obstacle &o, std::ostream *os)
{
    *os << o.name;
}

// Four chunks cut from one LAME stream: joined, they are that stream again.
// Where no frame of an overlap joins, the encoder before goes on only until
// the chunk's frames can follow it, over that chunk at most: every frame is
// made once, never a chunk again from the start.
class ChunkJoinerTest : public ::testing::TestWithParam<Obstacle> {};

TEST_P(ChunkJoinerTest, JoinsInTheOverlapOrWhereTheEncoderBeforeHasGoneOnToJustEnough)
{
    const Obstacle &obstacle = GetParam();
    const LameOutput lame = encodeWithLame({"cbr", 44100, 2, 128, true, 32, 417}, 8);
    std::vector<Mp3Frame> frames = split(lame.stream);
    frames.erase(frames.begin());  // the info tag frame
    const ChunkPlan plan(frames.size(), 4);
    ASSERT_EQ(plan.count(), 4u);

    std::size_t continued = 0;
    const auto chunk = [&](std::size_t k) {
        EncodedChunk c = chunkOf(frames, plan, k, continued);
        if (std::find(obstacle.chunks.begin(), obstacle.chunks.end(), k) == obstacle.chunks.end())
            return c;
        const std::uint64_t keepFrom = plan.span(k).keepFrom;
        const std::uint64_t end = plan.boundary(k) + std::min(obstacle.frames, plan.boundary(k + 1) - plan.boundary(k));
        for (std::uint64_t j = plan.boundary(k); j < end; ++j)
            for (int ch = 0; ch < 2; ++ch)
                c.frames[j - keepFrom].side.granule[0][ch].blockType =
                    blockTypesFollow(frames[j - 1].lastBlockType(ch), 0) ? 2 : 0;
        return c;
    };

    Bytes out(lame.stream.begin(), lame.stream.begin() + static_cast<std::ptrdiff_t>(lame.tag.size()));
    MainDataPacker packer(
        0, [&](std::span<const unsigned char> bytes) { out.insert(out.end(), bytes.begin(), bytes.end()); });
    ChunkJoiner joiner(plan, packer);
    for (std::size_t k = 0; k < plan.count(); ++k)
        ASSERT_NO_THROW(joiner.add(k, chunk(k))) << "chunk " << k;
    packer.finish();

    EXPECT_EQ(joiner.continued(), obstacle.continued);
    EXPECT_EQ(joiner.continuedInARow(), 0u);
    const std::size_t made = obstacle.wholeChunk ? plan.span(2).keepEnd - plan.span(1).keepEnd : 3 * obstacle.continued;
    EXPECT_EQ(continued, made);
    EXPECT_EQ(gogotest::decodeMp3(out).samples, gogotest::decodeMp3(lame.stream).samples);
}

INSTANTIATE_TEST_SUITE_P(Obstacles, ChunkJoinerTest,
                         ::testing::Values(Obstacle{"none", {}, 0, 0, false},
                                           Obstacle{"oneJoin", {2}, ChunkPlan::kOverlap + 3, 1, false},
                                           Obstacle{"everyJoin", {1, 2, 3}, ChunkPlan::kOverlap + 3, 3, false},
                                           Obstacle{"wholeChunk", {2}, ChunkSpan::kToEnd, 1, true}));

// Hand-made VBR frames at 128 kbit/s: chunk 2's encoder saves 40 bytes a
// frame and fills its reservoir; 12 frames past its boundary it makes a
// 320 kbit/s frame that takes all 511 bytes of it. The frames before it
// saved nothing, so no join in the overlap leaves that much: the frame
// cannot grow past the top rate, and the encoder before goes on instead,
// through that frame; chunk 2's frames after it fit again.
TEST(ChunkJoinerTopRateTest, AFrameAtTheTopRateThatNoJoinCanFeedIsTheEncoderBeforesOwn)
{
    Mp3Frame full = firstAudioFrame({"vbr", 44100, 2, 0, true, 32, 0});
    full.header.bitrateIndex = 9;
    full.header.padding = false;
    full.header.writeBitrateIndex(full.prefix.data());
    full.prefix[2] &= 0xFD;
    const std::size_t area = full.header.frameBytes() - full.header.prefixBytes();
    full.mainData.assign(area, 1);
    full.side.mainDataBegin = 0;
    const std::vector<Mp3Frame> fills(306, full);
    const ChunkPlan plan(fills.size(), 4);
    ASSERT_EQ(plan.count(), 4u);

    std::size_t continued = 0;
    const auto chunk = [&](std::size_t k) {
        EncodedChunk c = chunkOf(fills, plan, k, continued);
        if (k == 2) {
            for (Mp3Frame &saving : c.frames) {
                saving.mainData.assign(area - 40, 2);
                saving.side.mainDataBegin = 511;  // 20 frames of lead-in have filled it
            }
            Mp3Frame &top = c.frames[plan.boundary(2) + 12 - c.firstFrame];
            top.header.bitrateIndex = 14;
            top.header.writeBitrateIndex(top.prefix.data());
            top.mainData.assign(top.header.frameBytes() - top.header.prefixBytes() + 511, 3);
        }
        return c;
    };

    std::size_t frames = 0;
    MainDataPacker packer(320, [&](std::span<const unsigned char>) { ++frames; });
    ChunkJoiner joiner(plan, packer);
    for (std::size_t k = 0; k < plan.count(); ++k)
        ASSERT_NO_THROW(joiner.add(k, chunk(k))) << "chunk " << k;
    packer.finish();
    EXPECT_EQ(joiner.continued(), 1u);
    EXPECT_EQ(continued, 3u);  // the overlap's end up to the top rate frame
    EXPECT_EQ(frames, fills.size());
}

TEST(BlockTypesTest, AShortWindowOpensAndClosesInOrder)
{
    // [previous][next]: 0 long, 1 start, 2 short, 3 stop.
    constexpr bool kFollows[4][4] = {
        {true, true, false, false}, {false, false, true, true}, {false, false, true, true}, {true, true, false, false}};
    for (int previous = 0; previous < 4; ++previous)
        for (int next = 0; next < 4; ++next)
            EXPECT_EQ(blockTypesFollow(previous, next), kFollows[previous][next]) << previous << " then " << next;
}

struct PlanCase {
    const char *name;
    std::uint64_t frames;
    int workers;
    std::size_t chunks;
};

void PrintTo(const PlanCase &c, std::ostream *os)
{
    *os << c.name;
}

class ChunkPlanTest : public ::testing::TestWithParam<PlanCase> {};

// The workers finish together only when every chunk's encoder has about the
// same number of frames to read: each within one padding cycle of the mean.
TEST_P(ChunkPlanTest, EveryEncoderReadsAboutAsManyFrames)
{
    const PlanCase &c = GetParam();
    const ChunkPlan plan(c.frames, c.workers);
    ASSERT_EQ(plan.count(), c.chunks);
    EXPECT_EQ(plan.span(0).encoderStart, 0u);
    EXPECT_EQ(plan.span(0).keepFrom, 0u);
    EXPECT_EQ(plan.span(c.chunks - 1).keepEnd, ChunkSpan::kToEnd);

    std::vector<std::uint64_t> reads;
    for (std::size_t k = 0; k < c.chunks; ++k) {
        const ChunkSpan span = plan.span(k);
        EXPECT_EQ(span.encoderStart % ChunkPlan::kPaddingCycle, 0u) << k;
        if (k > 0) {
            EXPECT_EQ(span.keepFrom, span.encoderStart + ChunkPlan::kLeadIn) << k;
            EXPECT_GT(span.encoderStart, plan.span(k - 1).encoderStart) << k;
        }
        if (k + 1 < c.chunks) {
            const ChunkSpan next = plan.span(k + 1);
            EXPECT_EQ(span.keepEnd, next.keepFrom + ChunkPlan::kOverlap) << k;
            // Its input ends inside the file, past the frames it gives.
            EXPECT_LT(span.keepEnd + ChunkPlan::kTailMargin, c.frames) << k;
            reads.push_back(span.keepEnd + ChunkPlan::kTailMargin - span.encoderStart);
        } else {
            reads.push_back(c.frames - span.encoderStart);
        }
    }
    std::uint64_t total = 0;
    for (std::uint64_t r : reads)
        total += r;
    const double mean = static_cast<double>(total) / static_cast<double>(reads.size());
    for (std::size_t k = 0; k < reads.size(); ++k) {
        EXPECT_LE(static_cast<double>(reads[k]), mean + ChunkPlan::kPaddingCycle) << k;
        EXPECT_GE(static_cast<double>(reads[k]), mean - ChunkPlan::kPaddingCycle) << k;
        EXPECT_LE(reads[k],
                  ChunkPlan::kMaxChunkFrames + ChunkPlan::kLeadIn + ChunkPlan::kOverlap + ChunkPlan::kTailMargin)
            << k;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Files, ChunkPlanTest,
    ::testing::Values(PlanCase{"threeMinutesOnTwo", 6891, 2, 4}, PlanCase{"oneHourOnTwo", 137813, 2, 72},
                      PlanCase{"tenMinutesOnThree", 22969, 3, 12}, PlanCase{"eightSecondsOnFour", 307, 4, 4},
                      PlanCase{"shortestSplitOnTwo", 130, 2, 2}, PlanCase{"tooShortForTwo", 129, 2, 1},
                      PlanCase{"fewFramesForMany", 500, 32, 9}));

}  // namespace
