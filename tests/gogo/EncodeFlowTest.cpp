// How an encode is driven: the frame total, memory input, item handling, the
// order of calls, and what the library says about itself.
#include "GogoTestSupport.h"
#include "Mp3Decoder.h"

#include <algorithm>
#include <cstring>
#include <lame/lame.h>

using namespace gogotest;

namespace {

// Every source here carries this one frequency, so the memory input test can ask toneShare how
// much of the decoded sound still lies at it.
constexpr double kTone = 440.0;

// A source and what is set for it. A frame here is one sample per channel at the source's rate,
// not an MP3 frame.
struct FrameCase {
    const char *name;
    int channels;
    int rate;
    int64_t frames;
    // Appended after the input and output items; left empty, the case sets nothing beyond those
    // two.
    std::vector<Item> items = {};
};

// GoogleTest finds this overload through the argument's namespace, so it has to stay beside the
// type; without it a failure prints the case as raw bytes.
void PrintTo(const FrameCase &c, std::ostream *os)
{
    *os << c.name;
}

class FrameTotalTest : public GogoTest, public ::testing::WithParamInterface<FrameCase> {};

TEST_P(FrameTotalTest, ProcessFrameCallsMatchTheAnnouncedTotal)
{
    const FrameCase &c = GetParam();
    writeFile(path("in.wav"), toneWav({c.channels, c.rate, 16, false, false}, c.frames, kTone));
    std::vector<Item> items = fileItems(path("in.wav"), path("out.mp3"));
    items.insert(items.end(), c.items.begin(), c.items.end());

    const EncodeOutcome outcome = runEncode(items);

    ASSERT_EQ(outcome.detect, GOGO_OK);
    EXPECT_EQ(outcome.lastResult, GOGO_END);
    // Holds for NoSamples too: with the equality below, even an empty source takes one call, the
    // one that returns GOGO_END.
    EXPECT_GE(outcome.frameTotal, 1);
    EXPECT_EQ(outcome.calls, outcome.frameTotal);
    // With no samples the expected length would be 0, so there is nothing to compare.
    if (c.frames > 0) {
        const DecodedAudio audio = decodeMp3(readFile(path("out.mp3")));
        // The encoder may choose another rate than the source's, so the length is scaled to the
        // decoded one. For Rate100 decoded at 8000 Hz, 250 frames become 250 * 8000 / 100 = 20000.
        const double expected = static_cast<double>(c.frames) * static_cast<double>(audio.rate) / c.rate;
        // The fixed 2 keeps the shortest case meaningful: one expected frame gives a tolerance of
        // 2.01, where one percent alone would demand an exact match.
        EXPECT_NEAR(static_cast<double>(audio.frames()), expected, expected * 0.01 + 2);
    }
}

// An MPEG-1 Layer III frame holds 1152 samples per channel and an MPEG-2 one 576, so 3456 ends on
// a frame boundary, 3457 spills one sample over it, and 2304 is the same boundary at 22050 Hz. The
// names become part of the test names, so they must be unique and hold only letters and digits.
INSTANTIATE_TEST_SUITE_P(
    Lengths, FrameTotalTest,
    ::testing::Values(FrameCase{"NoSamples", 2, 44100, 0}, FrameCase{"OneSample", 2, 48000, 1},
                      FrameCase{"ExactMultipleMpeg1", 2, 44100, 1152 * 3},
                      FrameCase{"OneOverMultipleMpeg1", 2, 44100, 1152 * 3 + 1},
                      FrameCase{"ExactMultipleMpeg2", 1, 22050, 576 * 4}, FrameCase{"Mpeg25Rate", 1, 8000, 1000},
                      FrameCase{"ResampledDown", 2, 96000, 10000}, FrameCase{"ResampledOddRate", 2, 37800, 5000},
                      // Far below every MP3 rate: LAME resamples by up to 80 times.
                      FrameCase{"Rate100", 1, 100, 250}, FrameCase{"Rate300Stereo", 2, 300, 700},
                      FrameCase{"Rate600", 1, 600, 1500}, FrameCase{"Rate1000Stereo", 2, 1000, 2500},
                      FrameCase{"VbrMono", 1, 44100, 20000, {{GOGO_ITEM_VBR, 3}, {GOGO_ITEM_CHANNEL_MODE, 0}}}),
    [](const auto &info) { return std::string(info.param.name); });

// Memory input: a tone served through the callback, as the caller's ring
// buffer does: whole buffers, the last one zero-padded, then "no input".
class MemoryFeed {
public:
    // The callback gets no context argument, so the feed's state is static and shared by all
    // tests. Call this before each encode; otherwise the callback goes on from where the previous
    // one stopped.
    static void start(const Bytes &pcm)
    {
        pcm_ = pcm;
        position_ = 0;
        requests_.clear();
    }
    // Answers 0 for a filled buffer and 1 for no input. With 40000 bytes and requests of 4608,
    // eight buffers are full, the ninth gets 3136 bytes and 1472 zeros, and the tenth request is
    // answered with 1.
    static int32_t callback(void *buffer, uint32_t count)
    {
        requests_.push_back(count);
        // Tested before copying, so data that ends exactly with a buffer still gets its own "no
        // input" answer on the next request, and empty data gets it at once.
        if (position_ >= pcm_.size())
            return 1;
        // The position is below the size here, so the subtraction cannot wrap.
        const std::size_t n = std::min<std::size_t>(count, pcm_.size() - position_);
        std::memcpy(buffer, pcm_.data() + position_, n);
        std::memset(static_cast<unsigned char *>(buffer) + n, 0, count - n);
        position_ += n;
        return 0;
    }
    static const std::vector<uint32_t> &requests() { return requests_; }

private:
    static inline Bytes pcm_;
    static inline std::size_t position_ = 0;
    static inline std::vector<uint32_t> requests_;
};

std::vector<Item> memoryItems(const SampleCoding &coding, int32_t length, const std::string &destination)
{
    // The descriptor is gone once the call returns; the library keeps a copy.
    GogoMemoryInput descriptor{MemoryFeed::callback, length, coding.bits, coding.rate, coding.channels};
    // Opens the session itself, because the input item must be set while the descriptor is still
    // alive. The caller passes the returned items to finishEncode, which does not initialise
    // again.
    EXPECT_EQ(MPGE_initializeWork(), GOGO_OK);
    EXPECT_EQ(MPGE_setConfigure(GOGO_ITEM_INPUT, GOGO_INPUT_MEMORY, reinterpret_cast<uintptr_t>(&descriptor)), GOGO_OK);
    // Overwritten on purpose: a library that kept the pointer would now find a useless callback
    // and sizes, instead of passing because the old stack bytes happened to survive.
    std::memset(&descriptor, 0xFF, sizeof descriptor);
    return {{GOGO_ITEM_OUTPUT, 0, 0, destination}};
}

// Continues an encode whose input item is already set.
EncodeOutcome finishEncode(const std::vector<Item> &items)
{
    EncodeOutcome outcome;
    // The results are not looked at here; the detect call below decides whether the settings
    // stand.
    for (const Item &item : items)
        MPGE_setConfigure(item.item, item.value1, item.secondValue());
    outcome.detect = MPGE_detectConfigure();
    // Only possible after detect, since the total is refused while configuring. A failed detect
    // therefore fails this expectation as well, so the helper suits only encodes that should
    // start.
    EXPECT_EQ(MPGE_getConfigure(GOGO_ITEM_FRAME_TOTAL, &outcome.frameTotal), GOGO_OK);
    int32_t result = GOGO_OK;
    // After a failed detect the loop never runs: the count gains nothing and the last result stays
    // GOGO_OK, which no caller takes for GOGO_END.
    while (outcome.detect == GOGO_OK && result == GOGO_OK) {
        result = MPGE_processFrame();
        // The call that returns GOGO_END, or an error, is counted too.
        ++outcome.calls;
    }
    outcome.lastResult = result;
    // Reached however the loop ended, so the file is closed before a caller reads it and the next
    // encode can open a session of its own.
    MPGE_closeCoder();
    MPGE_endCoder();
    return outcome;
}

// Memory input cannot be read ahead: with four processors it is the single
// encoder's stream, byte for byte.
TEST_F(GogoTest, MemoryInputStaysOnOneEncoder)
{
    const SampleCoding coding;
    const Bytes pcm = toneSamples(coding, 20 * 44100, kTone);  // a file this long would be split
    std::vector<Bytes> outputs;
    for (uint32_t processors : {1u, 4u}) {
        // The first encode drains the feed, so it has to be rewound for the second.
        MemoryFeed::start(pcm);
        std::vector<Item> items = memoryItems(coding, static_cast<int32_t>(pcm.size()), path("out.mp3"));
        items.push_back({GOGO_ITEM_PROCESSORS, processors});
        ASSERT_EQ(finishEncode(items).lastResult, GOGO_END);
        // Read inside the loop because both encodes write to the same name.
        outputs.push_back(readFile(path("out.mp3")));
    }
    EXPECT_EQ(outputs[0], outputs[1]);
}

struct MemoryCase {
    const char *name;
    SampleCoding coding;
    int64_t frames;
    bool announceLength;
};

void PrintTo(const MemoryCase &c, std::ostream *os)
{
    *os << c.name;
}

class MemoryInputTest : public GogoTest, public ::testing::WithParamInterface<MemoryCase> {};

TEST_P(MemoryInputTest, EncodesWhatTheCallbackDelivers)
{
    const MemoryCase &c = GetParam();
    const Bytes pcm = toneSamples(c.coding, c.frames, kTone);
    MemoryFeed::start(pcm);
    // A length of -1 announces an open-ended input.
    const int32_t length = c.announceLength ? static_cast<int32_t>(pcm.size()) : -1;

    const EncodeOutcome outcome = finishEncode(memoryItems(c.coding, length, path("out.mp3")));

    ASSERT_EQ(outcome.detect, GOGO_OK);
    EXPECT_EQ(outcome.lastResult, GOGO_END);
    // The bytes of 1152 sample frames, which is one MP3 frame at these rates, all MPEG-1: 1152 * 2
    // * 16 / 8 = 4608 for 16-bit stereo, 1152 * 1 * 24 / 8 = 3456 for 24-bit mono.
    const uint32_t frameBytes = static_cast<uint32_t>(1152 * c.coding.channels * c.coding.bits / 8);
    EXPECT_EQ(MemoryFeed::requests().front(), frameBytes);
    const DecodedAudio audio = decodeMp3(readFile(path("out.mp3")));
    // MP3 is lossy, so samples cannot be compared; a sample width or channel order read wrongly
    // would spread the energy away from the tone.
    EXPECT_GT(toneShare(audio.channel(0), audio.rate, kTone), 0.9);
    if (c.announceLength) {
        EXPECT_EQ(outcome.calls, outcome.frameTotal);
        // Exact, although the last buffer was padded: the announced length tells where the sound
        // ends, so 10000 frames decode to 10000 and not to 10368.
        EXPECT_EQ(audio.frames(), static_cast<std::size_t>(c.frames));
    } else {
        // Open-ended: no total; the padded last buffer is encoded whole.
        EXPECT_EQ(outcome.frameTotal, 0);
        // Rounded up to whole buffers: 10000 frames give (10000 + 1151) / 1152 = 9, which decode
        // to 9 * 1152 = 10368 frames.
        const std::size_t buffers = (static_cast<std::size_t>(c.frames) + 1151) / 1152;
        // The extra call is the one in which the callback reports no more input: 10 calls for 9
        // buffers.
        EXPECT_EQ(outcome.calls, static_cast<int32_t>(buffers + 1));
        EXPECT_EQ(audio.frames(), buffers * 1152);
    }
}

INSTANTIATE_TEST_SUITE_P(Feeds, MemoryInputTest,
                         ::testing::Values(MemoryCase{"OpenEndedPartialLastBuffer", {2, 44100, 16}, 10000, false},
                                           MemoryCase{"KnownLengthPartialLastBuffer", {2, 44100, 16}, 10000, true},
                                           MemoryCase{"KnownLengthExactBuffers", {2, 44100, 16}, 1152 * 5, true},
                                           MemoryCase{"Mono24Bit", {1, 48000, 24}, 7000, true},
                                           MemoryCase{"Stereo8Bit", {2, 32000, 8}, 7000, true}),
                         [](const auto &info) { return std::string(info.param.name); });

// Neither 0 nor 1, the two answers MemoryFeed gives, and the buffer is left untouched.
int32_t brokenCallback(void *, uint32_t)
{
    return 7;
}

TEST_F(GogoTest, CallbackAnsweringNeitherFilledNorEndedIsAReadError)
{
    GogoMemoryInput descriptor{brokenCallback, -1, 16, 44100, 2};
    const std::string destination = path("out.mp3");
    ASSERT_EQ(MPGE_initializeWork(), GOGO_OK);
    MPGE_setConfigure(GOGO_ITEM_INPUT, GOGO_INPUT_MEMORY, reinterpret_cast<uintptr_t>(&descriptor));
    MPGE_setConfigure(GOGO_ITEM_OUTPUT, 0, reinterpret_cast<uintptr_t>(destination.c_str()));
    // Detect still succeeds; the bad answer comes to light only when the first frame is asked for.
    ASSERT_EQ(MPGE_detectConfigure(), GOGO_OK);

    EXPECT_EQ(MPGE_processFrame(), GOGO_ERR_READ);
    // Ending is accepted straight after a read error, without a close in between.
    EXPECT_EQ(MPGE_endCoder(), GOGO_OK);
    // The source is in memory, so an empty folder means the failed encode left no output behind,
    // not even a partial one.
    EXPECT_TRUE(folderEntries().empty());
}

// The channel count is compared only when detect is expected to succeed; refused cases leave it at
// its default.
struct SettingsCase {
    const char *name;
    std::vector<Item> items;
    int32_t detect;
    int channelsOut = 2;
};

void PrintTo(const SettingsCase &c, std::ostream *os)
{
    *os << c.name;
}

class SettingsTest : public GogoTest, public ::testing::WithParamInterface<SettingsCase> {};

TEST_P(SettingsTest, ItemsAreAppliedOrRefusedAtDetect)
{
    writeFile(path("in.wav"), toneWav({2, 44100, 16, false, false}, 22050, kTone));
    std::vector<Item> items = fileItems(path("in.wav"), path("out.mp3"));
    items.insert(items.end(), GetParam().items.begin(), GetParam().items.end());

    const EncodeOutcome outcome = runEncode(items);

    ASSERT_EQ(outcome.detect, GetParam().detect);
    if (outcome.detect != GOGO_OK) {
        // A refused setting must be noticed before any output is created, so the source is still
        // alone in the folder.
        EXPECT_EQ(folderEntries(), std::vector<std::string>{"in.wav"});
        return;
    }
    EXPECT_EQ(outcome.lastResult, GOGO_END);
    const DecodedAudio audio = decodeMp3(readFile(path("out.mp3")));
    EXPECT_EQ(audio.channels, GetParam().channelsOut);
    // 22050 is not a multiple of 1152 (19 * 1152 = 21888), so this also shows that the padding of
    // the last frame is trimmed.
    EXPECT_EQ(audio.frames(), 22050u);
}

// Each refused case breaks one thing. The reversed band is the accepted 55 to 70 swapped; field
// numbers 0 and 8 come with a text, so only the number can be at fault, while the last case has a
// known field and no text.
INSTANTIATE_TEST_SUITE_P(
    Items, SettingsTest,
    ::testing::Values(
        SettingsCase{"MonoDownmix", {{GOGO_ITEM_CHANNEL_MODE, 0}}, GOGO_OK, 1},
        SettingsCase{"Stereo", {{GOGO_ITEM_CHANNEL_MODE, 1}}, GOGO_OK},
        SettingsCase{"ForcedMidSide", {{GOGO_ITEM_CHANNEL_MODE, 3}, {GOGO_ITEM_MS_PARAM, 75, 66}}, GOGO_OK},
        SettingsCase{"DualChannelAsStereo", {{GOGO_ITEM_CHANNEL_MODE, 4}}, GOGO_OK},
        SettingsCase{"EveryOptionOn",
                     {{GOGO_ITEM_BITRATE, 192},
                      {GOGO_ITEM_PSYCHO, 1},
                      {GOGO_ITEM_LOWPASS, 1},
                      {10, 1},
                      {11, 1},
                      {12, 1},
                      {13, 1},
                      {14, 1},
                      {15, 1},
                      {GOGO_ITEM_EMPHASIS, 3},
                      {GOGO_ITEM_PROCESSORS, 2},
                      {GOGO_ITEM_EXT_FILTER, 55, 70}},
                     GOGO_OK},
        SettingsCase{
            "HighBitrateNarrowFilterBand", {{GOGO_ITEM_BITRATE, 320}, {GOGO_ITEM_EXT_FILTER, 10, 20}}, GOGO_OK},
        SettingsCase{"UnknownBitrate", {{GOGO_ITEM_BITRATE, 100}}, GOGO_ERR_SETTINGS},
        SettingsCase{"EmphasisTwo", {{GOGO_ITEM_EMPHASIS, 2}}, GOGO_ERR_SETTINGS},
        SettingsCase{"VbrQualityTen", {{GOGO_ITEM_VBR, 10}}, GOGO_ERR_SETTINGS},
        SettingsCase{"FilterBandReversed", {{GOGO_ITEM_EXT_FILTER, 70, 55}}, GOGO_ERR_SETTINGS},
        SettingsCase{"UnknownItem", {{99, 0}}, GOGO_ERR_SETTINGS},
        SettingsCase{"UnknownOutputFormat", {{GOGO_ITEM_OUTPUT_FORMAT, 3}}, GOGO_ERR_SETTINGS},
        SettingsCase{"CopyTagsTwo", {{GOGO_ITEM_COPY_TAGS, 2}}, GOGO_ERR_SETTINGS},
        SettingsCase{"ReplayGainTwo", {{GOGO_ITEM_REPLAYGAIN, 2}}, GOGO_ERR_SETTINGS},
        SettingsCase{"TagFieldZero", {{GOGO_ITEM_TAG_FIELD, 0, 0, "x"}}, GOGO_ERR_SETTINGS},
        SettingsCase{"TagFieldEight", {{GOGO_ITEM_TAG_FIELD, 8, 0, "x"}}, GOGO_ERR_SETTINGS},
        SettingsCase{"TagFieldWithoutText", {{GOGO_ITEM_TAG_FIELD, GOGO_TAG_TITLE, 0}}, GOGO_ERR_SETTINGS}),
    [](const auto &info) { return std::string(info.param.name); });

TEST_F(GogoTest, BitrateBeyondTheOutputMpegVersionIsRefused)
{
    writeFile(path("in.wav"), toneWav({1, 8000, 16, false, false}, 4000, kTone));
    std::vector<Item> items = fileItems(path("in.wav"), path("out.mp3"));
    // The number itself is valid, as HighBitrateNarrowFilterBand shows at 44100 Hz. MPEG-2.5, used
    // at 8000 Hz, ends at 160 for Layer III, so the refusal depends on the source and comes at
    // detect.
    items.push_back({GOGO_ITEM_BITRATE, 320});

    EXPECT_EQ(runEncode(items).detect, GOGO_ERR_SETTINGS);
    EXPECT_EQ(folderEntries(), std::vector<std::string>{"in.wav"});
}

TEST_F(GogoTest, SettingsAreReportedBack)
{
    ASSERT_EQ(MPGE_initializeWork(), GOGO_OK);
    // Read before anything is set, so these are the values an encode gets when its caller says
    // nothing.
    const std::vector<std::pair<uint32_t, int32_t>> defaults = {
        {GOGO_ITEM_CHANNEL_MODE, 2},  {GOGO_ITEM_BITRATE, 128},  {GOGO_ITEM_EMPHASIS, 0},
        {GOGO_ITEM_OUTPUT_FORMAT, 0}, {GOGO_ITEM_PROCESSORS, 1}, {GOGO_ITEM_VBR, -1},
        {GOGO_ITEM_COPY_TAGS, 1},     {GOGO_ITEM_REPLAYGAIN, 1}, {10, 0}};
    for (const auto &[item, expected] : defaults) {
        // None of the expected values, so a call that returns GOGO_OK without writing is caught.
        int32_t value = -99;
        EXPECT_EQ(MPGE_getConfigure(item, &value), GOGO_OK) << item;
        EXPECT_EQ(value, expected) << item;
    }
    // The values alternate 0, 1, 0, 1, 0, and all are written before any is read back, so items
    // that shared storage or were swapped with a neighbour would show.
    for (uint32_t unit = 10; unit <= 14; ++unit)
        ASSERT_EQ(MPGE_setConfigure(unit, unit % 2, 0), GOGO_OK);
    ASSERT_EQ(MPGE_setConfigure(GOGO_ITEM_PROCESSORS, 4, 0), GOGO_OK);
    for (uint32_t unit = 10; unit <= 14; ++unit) {
        int32_t value = -1;
        EXPECT_EQ(MPGE_getConfigure(unit, &value), GOGO_OK);
        EXPECT_EQ(value, static_cast<int32_t>(unit % 2));
    }
    int32_t processors = 0;
    EXPECT_EQ(MPGE_getConfigure(GOGO_ITEM_PROCESSORS, &processors), GOGO_OK);
    EXPECT_EQ(processors, 4);
    // A null result pointer or text is refused by the call itself, and the session stays usable:
    // the settings that follow are still accepted.
    EXPECT_EQ(MPGE_getConfigure(GOGO_ITEM_BITRATE, nullptr), GOGO_ERR_ARGUMENT);
    EXPECT_EQ(MPGE_setConfigure(GOGO_ITEM_INPUT, GOGO_INPUT_FILE, 0), GOGO_ERR_ARGUMENT);
    EXPECT_EQ(MPGE_setConfigure(GOGO_ITEM_TAG_FIELD, GOGO_TAG_TITLE, 0), GOGO_ERR_ARGUMENT);
    // Both default to 1, so reading back 0 proves that the change was stored.
    for (const uint32_t item : {GOGO_ITEM_COPY_TAGS, GOGO_ITEM_REPLAYGAIN}) {
        ASSERT_EQ(MPGE_setConfigure(item, 0, 0), GOGO_OK);
        int32_t value = -1;
        EXPECT_EQ(MPGE_getConfigure(item, &value), GOGO_OK);
        EXPECT_EQ(value, 0) << item;
    }
    // A session may be ended without ever having been detected or encoded.
    EXPECT_EQ(MPGE_endCoder(), GOGO_OK);
}

TEST_F(GogoTest, CallsOutOfOrderAreRefused)
{
    // Exactly one MPEG-1 frame, which is why the total below is 1 and the first frame call already
    // answers GOGO_END.
    writeFile(path("in.wav"), toneWav({2, 44100, 16, false, false}, 1152, kTone));
    const std::string source = path("in.wav");
    const std::string destination = path("out.mp3");
    int32_t total = 0;

    // Nothing initialised.
    EXPECT_EQ(MPGE_processFrame(), GOGO_ERR_SEQUENCE);
    EXPECT_EQ(MPGE_setConfigure(GOGO_ITEM_BITRATE, 128, 0), GOGO_ERR_SEQUENCE);
    EXPECT_EQ(MPGE_detectConfigure(), GOGO_ERR_SEQUENCE);
    EXPECT_EQ(MPGE_getConfigure(GOGO_ITEM_FRAME_TOTAL, &total), GOGO_ERR_SEQUENCE);
    EXPECT_EQ(MPGE_closeCoder(), GOGO_ERR_SEQUENCE);
    EXPECT_EQ(MPGE_endCoder(), GOGO_ERR_SEQUENCE);

    // Configuring: nothing to encode yet, no total.
    ASSERT_EQ(MPGE_initializeWork(), GOGO_OK);
    EXPECT_EQ(MPGE_processFrame(), GOGO_ERR_SEQUENCE);
    EXPECT_EQ(MPGE_getConfigure(GOGO_ITEM_FRAME_TOTAL, &total), GOGO_ERR_SEQUENCE);
    EXPECT_EQ(MPGE_detectConfigure(), GOGO_ERR_SETTINGS);  // no source or destination yet
    // The failed detect has not ended the configuring state: these two items are still taken, as
    // the next detect proves by succeeding.
    MPGE_setConfigure(GOGO_ITEM_INPUT, GOGO_INPUT_FILE, reinterpret_cast<uintptr_t>(source.c_str()));
    MPGE_setConfigure(GOGO_ITEM_OUTPUT, 0, reinterpret_cast<uintptr_t>(destination.c_str()));
    ASSERT_EQ(MPGE_detectConfigure(), GOGO_OK);

    // Detected: settings are fixed.
    EXPECT_EQ(MPGE_setConfigure(GOGO_ITEM_BITRATE, 128, 0), GOGO_ERR_SEQUENCE);
    EXPECT_EQ(MPGE_detectConfigure(), GOGO_ERR_SEQUENCE);
    EXPECT_EQ(MPGE_getConfigure(GOGO_ITEM_FRAME_TOTAL, &total), GOGO_OK);
    EXPECT_EQ(total, 1);
    EXPECT_EQ(MPGE_processFrame(), GOGO_END);

    // Finished, then closed.
    EXPECT_EQ(MPGE_processFrame(), GOGO_ERR_SEQUENCE);
    // Closing works once and leaves the session open; only ending it returns the library to the
    // state in which every call here was refused.
    EXPECT_EQ(MPGE_closeCoder(), GOGO_OK);
    EXPECT_EQ(MPGE_closeCoder(), GOGO_ERR_SEQUENCE);
    EXPECT_EQ(MPGE_processFrame(), GOGO_ERR_SEQUENCE);
    EXPECT_EQ(MPGE_endCoder(), GOGO_OK);
    EXPECT_EQ(MPGE_endCoder(), GOGO_ERR_SEQUENCE);
}

TEST(GogoIdentity, VersionPassesTheItemGatesAndNamesLame)
{
    uint32_t code = 0;
    char text[512];
    // Filled without a terminator, so the one found below must have been written by the library.
    std::memset(text, 'x', sizeof text);

    ASSERT_EQ(MPGE_getVersion(&code, text), GOGO_OK);

    // The two low bytes are checked one by one, not as a single number: 0x0310 would fail, since
    // its low byte 0x10 is under 0x30. Higher bits are ignored.
    EXPECT_GE(code & 0xFF00u, 0x0200u);
    EXPECT_GE(code & 0xFFu, 0x30u);
    // Must stop the test on failure, because strstr would otherwise read past the end of the
    // buffer.
    ASSERT_NE(std::memchr(text, '\0', sizeof text), nullptr);
    // Asks the linked LAME for its version, so the test needs no change when that library is
    // updated.
    EXPECT_NE(std::strstr(text, get_lame_version()), nullptr) << text;
    EXPECT_EQ(MPGE_getVersion(nullptr, text), GOGO_ERR_ARGUMENT);
    EXPECT_EQ(MPGE_getVersion(&code, nullptr), GOGO_ERR_ARGUMENT);
}

TEST(GogoIdentity, UnitStatesReportOnlyKnownUnits)
{
    // Starts with every bit set, so a call that wrote nothing would leave unknown bits and fail
    // the first check.
    uint32_t flags = 0xFFFFFFFF;

    ASSERT_EQ(MPGE_getUnitStates(&flags), GOGO_OK);

    EXPECT_EQ(flags & ~uint32_t{GOGO_UNIT_MMX | GOGO_UNIT_3DNOW | GOGO_UNIT_KNI | GOGO_UNIT_EX_3DNOW}, 0u);
#if defined(__x86_64__)
    // Every x86-64 processor has MMX and SSE.
    EXPECT_EQ(flags & (GOGO_UNIT_MMX | GOGO_UNIT_KNI), uint32_t{GOGO_UNIT_MMX | GOGO_UNIT_KNI});
#endif
    EXPECT_EQ(MPGE_getUnitStates(nullptr), GOGO_ERR_ARGUMENT);
}

}  // namespace
