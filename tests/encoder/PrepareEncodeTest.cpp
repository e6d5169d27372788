/*
 * Checks what PrepareEncode hands to the encoder library, with a double in the library's place
 * that logs its calls and can be told what to report, refuse or throw. A test sets properties on
 * the component, prepares it, then reads the log back as configuration items, each a number with
 * one or two values. Unit flags and versions are set on the double before preparing, because the
 * component asks for them while it builds the items. The failure cases go through StartEncode and
 * finish with a second attempt, for which the double is reset.
 */
#include "EncoderTestSupport.h"
#include "FileNames.h"

#include <algorithm>
#include <set>

namespace encodertest {
namespace {

using GogoTeaPrepare = EncoderTest;

// Lists the logged entry points in call order, leaving out the unit and version reads. Those are
// made in the midst of the configuration calls, so with them the order would depend on how many
// gates and units were asked about.
std::vector<std::string> entryOrder()
{
    std::vector<std::string> entries;
    for (const GogoDoubleCall &call : loggedCalls()) {
        if (std::string(call.entry) != "MPGE_getUnitStates" && std::string(call.entry) != "MPGE_getVersion")
            entries.push_back(call.entry);
    }
    return entries;
}

TEST_F(GogoTeaPrepare, DefaultSettingsInFileMode)
{
    gogoDouble_setFrameTotal(321);
    gogo->SetSourceFile(QStringLiteral("/music/in.wav"));
    gogo->SetDestinationFile(QStringLiteral("/music/out.mp3"));
    gogo->PrepareEncode();

    // The comparison covers order as well as values, so moving a setting in PrepareEncode breaks
    // it even if the same items are sent. Items 18, 30, 31 and 32 are absent because UseVBR and
    // the three settings objects are off.
    EXPECT_EQ(configuredItems(), (std::vector<ConfigItem>{{1, 0},
                                                          {2, 0},
                                                          {8, 0},
                                                          {4, 128},
                                                          {9, 0},
                                                          {10, 1},
                                                          {11, 1},
                                                          {12, 1},
                                                          {13, 1},
                                                          {14, 0},
                                                          {15, 0},
                                                          {17, 0},
                                                          {3, 2},
                                                          {19, 1},
                                                          {26, 0}}));
    const std::vector<GogoDoubleCall> items = callsTo("MPGE_setConfigure");
    EXPECT_STREQ(items[0].text, "/music/in.wav");
    EXPECT_STREQ(items[1].text, "/music/out.mp3");

    // One MPGE_setConfigure is expected per item, fifteen here, between a single initialize and
    // the detect call. The frame total is asked for last, after detection.
    std::vector<std::string> expectedOrder{"MPGE_initializeWork"};
    expectedOrder.insert(expectedOrder.end(), items.size(), "MPGE_setConfigure");
    expectedOrder.insert(expectedOrder.end(), {"MPGE_detectConfigure", "MPGE_getConfigure"});
    EXPECT_EQ(entryOrder(), expectedOrder);
    EXPECT_EQ(callsTo("MPGE_getConfigure").at(0).item, 15u);
    EXPECT_EQ(gogo->AllFrames(), 321);
    EXPECT_EQ(gogo->EncodeResult(), 0);
    EXPECT_FALSE(gogo->IsEncoding());
    // A successful prepare counts as busy although IsEncoding is still false, so preparing twice
    // in a row is refused.
    expectGogoError([&] { gogo->PrepareEncode(); }, BusyMessage);
}

TEST_F(GogoTeaPrepare, EverySettingTurnedUp)
{
    gogo->SetUsePsyAnalize(true);
    gogo->SetUseLPF(true);
    gogo->SetUseVBR(true);
    gogo->SetVBRLevel(3);
    gogo->SetBitRate(320);
    gogo->SetEmphasis(TGogoTea::_CCITT_EMPH);
    gogo->SetEncodeType(TGogoTea::_MONO);
    gogo->SetProcessors(4);
    gogo->SetEncodeFormat(TGogoTea::_FORMAT_OF_RIFF_RMP);
    // 0x3F sets bits 0 to 5, one for each unit, which gives items 10 to 15 the value 1. The
    // default set lacks the two highest bits, hence the zeros for items 14 and 15 in the test
    // before.
    gogo->SetOptimization(TGogoTea::TSetOfUseUnit::FromByte(0x3F));
    gogo->ExtFilter()->Enabled = true;
    gogo->VBRBitrate()->Enabled = true;
    gogo->VBRBitrate()->High = 256;
    gogo->MSSetting()->Enabled = true;
    gogo->PrepareEncode();

    // Item 18 now follows item 9, and items 31, 30 and 32 come in that order before item 26. These
    // three carry two values: {30, 40, 256} is the default Low of 40 with the High set above.
    EXPECT_EQ(configuredItems(), (std::vector<ConfigItem>{{1, 0},
                                                          {2, 0},
                                                          {8, 1},
                                                          {4, 320},
                                                          {9, 1},
                                                          {18, 3},
                                                          {10, 1},
                                                          {11, 1},
                                                          {12, 1},
                                                          {13, 1},
                                                          {14, 1},
                                                          {15, 1},
                                                          {17, 3},
                                                          {3, 0},
                                                          {19, 4},
                                                          {31, 55, 70},
                                                          {30, 40, 256},
                                                          {32, 75, 66},
                                                          {26, 2}}));
}

// Enabling the bitrate range has no effect while UseVBR is false: both the level (18) and the
// range (30) stay out.
TEST_F(GogoTeaPrepare, VBRRangeNeedsVBR)
{
    gogo->VBRBitrate()->Enabled = true;
    gogo->PrepareEncode();
    const std::vector<uint32_t> numbers = configuredItemNumbers();
    EXPECT_EQ(std::count(numbers.begin(), numbers.end(), 18u), 0);
    EXPECT_EQ(std::count(numbers.begin(), numbers.end(), 30u), 0);
}

// A version the double reports and the gated items that may then be sent.
struct GateCase {
    uint32_t versionCode;
    std::set<uint32_t> gatedItems;
};

class VersionGates : public EncoderTest, public ::testing::WithParamInterface<GateCase> {};

TEST_P(VersionGates, NewerItemsOnlyForVersionsThatTakeThem)
{
    gogoDouble_setVersion(GOGO_OK, GetParam().versionCode, "gated");
    gogo->SetUseVBR(true);
    gogo->ExtFilter()->Enabled = true;
    gogo->VBRBitrate()->Enabled = true;
    gogo->MSSetting()->Enabled = true;
    gogo->PrepareEncode();

    // A set drops order and repeats, so this checks just which gated items were sent. Item 26 and
    // those from 30 up are the ones that depend on the version.
    std::set<uint32_t> gated;
    for (uint32_t item : configuredItemNumbers()) {
        if (item == 26 || item >= 30)
            gated.insert(item);
    }
    EXPECT_EQ(gated, GetParam().gatedItems);
}

// Code 0x0230 takes all four items, and 0x0229, one below, loses 30, 31 and 32 but keeps 26. A
// higher code is not enough by itself: 0x0300 gets none, the same as 0x0125.
INSTANTIATE_TEST_SUITE_P(GogoTeaPrepare, VersionGates,
                         ::testing::Values(GateCase{0x0230, {26, 30, 31, 32}}, GateCase{0x0229, {26}},
                                           GateCase{0x0125, {}}, GateCase{0x0300, {}}));

TEST_F(GogoTeaPrepare, EachGateTestReadsTheVersionAfresh)
{
    // Two gates of two tests each, one read per test.
    gogoDouble_setVersion(GOGO_OK, 0x0230, "fresh");
    // With the other two settings objects left off, two gates are reached, those of items 31 and
    // 26, which gives 2 x 2 = 4 version reads.
    gogo->ExtFilter()->Enabled = true;
    gogo->PrepareEncode();
    EXPECT_EQ(countCalls("MPGE_getVersion"), 4);
}

// The results and flags are parallel: entry n answers the nth unit read, and both must have the
// same length because one count is passed for the two. A single entry serves all four reads.
struct UnitCase {
    std::vector<int32_t> results;
    std::vector<uint32_t> flags;
    uint8_t optimization;
    std::vector<uint32_t> unitItems;  // value1 of items 10 to 15
};

class UnitFilter : public EncoderTest, public ::testing::WithParamInterface<UnitCase> {};

TEST_P(UnitFilter, UnitsTheLibraryLacksAreLeftOut)
{
    const UnitCase &param = GetParam();
    gogoDouble_setUnitStates(param.results.data(), param.flags.data(), int32_t(param.results.size()));
    gogo->SetOptimization(TGogoTea::TSetOfUseUnit::FromByte(param.optimization));
    gogo->PrepareEncode();

    std::vector<uint32_t> unitItems;
    for (const ConfigItem &item : configuredItems()) {
        if (item.item >= 10 && item.item <= 15)
            unitItems.push_back(item.value1);
    }
    EXPECT_EQ(unitItems, param.unitItems);
    // Items 10 to 13 cost one read each, even where Optimization has the unit switched off. Items
    // 14 and 15 cost none, as they follow Optimization alone.
    EXPECT_EQ(countCalls("MPGE_getUnitStates"), 4);
}

// In the last case the reads give 0x02, 0x00 and 0x08, then a failure with code 9. Items 10 and 12
// become 1 and item 11 becomes 0; item 13 is 0 because the flags of the failed read are ignored.
// Items 14 and 15 are 1 from bits 4 and 5 of 0x3F.
INSTANTIATE_TEST_SUITE_P(GogoTeaPrepare, UnitFilter,
                         ::testing::Values(
                             // Nothing reported: only the two special units follow Optimization.
                             UnitCase{{0}, {0}, 0x3F, {0, 0, 0, 0, 1, 1}}, UnitCase{{0}, {0}, 0x1F, {0, 0, 0, 0, 1, 0}},
                             // Everything reported: Optimization decides.
                             UnitCase{{0}, {0x2E}, 0x05, {1, 0, 1, 0, 0, 0}},
                             // One fresh read per unit; a failed read counts as nothing reported.
                             UnitCase{{0, 0, 0, 9}, {0x02, 0x00, 0x08, 0x2E}, 0x3F, {1, 0, 1, 0, 1, 1}}));

// The enumerator's own value is 2, so the component has to translate it; passing the enumerator
// straight through would send 2.
TEST_F(GogoTeaPrepare, CCITTEmphasisIsPassedAsThree)
{
    gogo->SetEmphasis(TGogoTea::_CCITT_EMPH);
    gogo->PrepareEncode();
    const std::vector<ConfigItem> items = configuredItems();
    const auto emphasis =
        std::find_if(items.begin(), items.end(), [](const ConfigItem &item) { return item.item == 17; });
    ASSERT_NE(emphasis, items.end());
    EXPECT_EQ(emphasis->value1, 3u);
}

// The library gets the file system's own bytes, also for names that are no
// UTF-8 (held in the component as the lossless file-name form).
TEST_F(GogoTeaPrepare, FileNamesReachTheLibraryAsTheFileSystemsBytes)
{
    const QByteArray source = QStringLiteral("/tmp/Ünïcödé 音楽.wav").toUtf8();
    // The bytes 0xE9 and 0xFF do not form valid UTF-8 here, so a conversion through plain UTF-8
    // decoding would lose them and the comparison below would fail.
    const QByteArray destination("/tmp/caf\xe9 \xff.mp3");
    gogo->SetSourceFile(platform::FileNames::fromNative(source));
    gogo->SetDestinationFile(platform::FileNames::fromNative(destination));
    gogo->PrepareEncode();
    const std::vector<GogoDoubleCall> calls = callsTo("MPGE_setConfigure");
    EXPECT_EQ(QByteArray(calls.at(0).text), source);
    EXPECT_EQ(QByteArray(calls.at(1).text), destination);
}

// In memory mode item 1 has the value 2, where file mode has 0, and carries the callback and the
// sample format in place of a file name.
TEST_F(GogoTeaPrepare, MemoryModeHandsOverTheCallback)
{
    gogo->SetEncodeMode(TGogoTea::_MEMORY);
    gogo->PrepareEncode();
    const GogoDoubleCall input = callsTo("MPGE_setConfigure").at(0);
    EXPECT_EQ(input.item, 1u);
    EXPECT_EQ(input.value1, 2u);
    EXPECT_EQ(input.memory.callback, &GogoInputCallback);
    EXPECT_EQ(std::tuple(input.memory.length, input.memory.bits, input.memory.rate, input.memory.channels),
              std::tuple(-1, 16, 44100, 2));
}

// What the double does in the initialize and detect calls, and the message and EncodeResult that
// must follow.
struct FailureCase {
    int32_t initializeResult;
    int32_t detectResult;
    const char *throwIn;
    const char *message;
    int expectedResult;
};

class PrepareFailures : public EncoderTest, public ::testing::WithParamInterface<FailureCase> {};

TEST_P(PrepareFailures, RaiseAndLeaveTheComponentIdle)
{
    const FailureCase &param = GetParam();
    gogoDouble_setInitializeResult(param.initializeResult);
    gogoDouble_setDetectResult(param.detectResult);
    gogoDouble_setThrowIn(param.throwIn);

    expectGogoError([&] { gogo->StartEncode(); }, param.message);
    EXPECT_EQ(gogo->EncodeResult(), param.expectedResult);
    EXPECT_FALSE(gogo->IsEncoding());
    EXPECT_EQ(countCalls("MPGE_processFrame"), 0);

    // Not prepared: the next attempt readies the library again.
    gogoDouble_reset();
    // The log is attached before the start so that it cannot miss the finish. The reset has also
    // emptied the call log, so the count of 1 belongs to this attempt alone; 0 would mean the
    // failed one was taken as prepared.
    EventLog log(*gogo);
    gogo->StartEncode();
    EXPECT_EQ(countCalls("MPGE_initializeWork"), 1);
    EXPECT_TRUE(log.waitForFinish());
}

// A refusal puts the library's own code, 3 or 7, in EncodeResult. In the last case both calls are
// set to return 0 and the exception alone must lead to 10.
INSTANTIATE_TEST_SUITE_P(GogoTeaPrepare, PrepareFailures,
                         ::testing::Values(FailureCase{3, 0, "", "FPU error", 3},
                                           FailureCase{0, 7, "", SettingsRejectedMessage, 7},
                                           FailureCase{0, 0, "MPGE_detectConfigure", SettingsRejectedMessage, 10}));

TEST_F(GogoTeaPrepare, InitializeFailurePassesNoItems)
{
    gogoDouble_setInitializeResult(2);
    EXPECT_THROW(gogo->PrepareEncode(), EGogoTeaError);
    EXPECT_TRUE(configuredItems().empty());
}

}  // namespace
}  // namespace encodertest
