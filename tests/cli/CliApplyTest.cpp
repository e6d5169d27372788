// The command line's settings as the encoder library receives them: options
// applied to the component, PrepareEncode run against the scripted library
// double, and the configuration items it logged compared.

#include "CliOptions.h"
#include "GogoTea.h"
#include "RecordedErrorReports.h"
#include "gogo_double.h"

#include <QDeadlineTimer>
#include <QEventLoop>
#include <QTimer>

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <optional>
#include <ostream>
#include <thread>
#include <vector>

namespace {

// Expected items are often written with two numbers; `value2` is then 0 and is compared as well,
// so a library call with an unexpected second value fails.
struct Item {
    uint32_t number;
    uint32_t value1;
    uint32_t value2 = 0;
    bool operator==(const Item &) const = default;
};

// GoogleTest finds this by its argument's type and prints the three numbers in a failure, where it
// would otherwise show raw bytes.
void PrintTo(const Item &item, std::ostream *out)
{
    *out << "{" << item.number << ", " << item.value1 << ", " << item.value2 << "}";
}

// The items passed by MPGE_setConfigure, the text addresses left out.
std::vector<Item> configuredItems()
{
    // Reads the double's whole log since its last reset and keeps the order of the calls, so a
    // test must reset the double before the run it wants to look at.
    std::vector<Item> items;
    for (int32_t i = 0; i < gogoDouble_callCount(); ++i) {
        GogoDoubleCall call;
        if (gogoDouble_call(i, &call) && std::string(call.entry) == "MPGE_setConfigure") {
            // For these three items the second value is an address, which differs from run to run
            // and could not be compared; it is replaced by 0.
            const bool address =
                call.item == GOGO_ITEM_INPUT || call.item == GOGO_ITEM_OUTPUT || call.item == GOGO_ITEM_TAG_FIELD;
            items.push_back({call.item, call.value1, address ? 0 : uint32_t(call.value2)});
        }
    }
    return items;
}

// The texts of the tag fields passed, by field.
std::map<uint32_t, std::string> configuredTagFields()
{
    // A field passed twice keeps its last text only, as the later call overwrites the earlier
    // entry.
    std::map<uint32_t, std::string> fields;
    for (int32_t i = 0; i < gogoDouble_callCount(); ++i) {
        GogoDoubleCall call;
        if (gogoDouble_call(i, &call) && std::string(call.entry) == "MPGE_setConfigure"
            && call.item == GOGO_ITEM_TAG_FIELD)
            fields[call.value1] = call.text;
    }
    return fields;
}

// Gives the first item of that number, or nothing if it was not passed. A repeated item is
// therefore judged by its first appearance.
std::optional<Item> itemNumbered(const std::vector<Item> &items, uint32_t number)
{
    for (const Item &item : items) {
        if (item.number == number)
            return item;
    }
    return std::nullopt;
}

// Adds what a complete command line needs around the options under test: the program's name in
// front and one input file at the end.
CliOptions parsed(QStringList arguments)
{
    arguments.prepend(QStringLiteral("wavforge-cli"));
    arguments.append(QStringLiteral("a.wav"));
    const CliParseResult result = parseCommandLine(arguments);
    // An ASSERT cannot be used in a function that returns a value, so after a parse error the test
    // is marked failed but goes on with whatever options came back.
    EXPECT_EQ(result.error, QString()) << arguments.join(' ').toStdString();
    return result.options;
}

// The double's log and scripted results belong to no object and outlast a test. Resetting on both
// sides keeps a result set in one test, such as the 7 below, from reaching the next.
class CliApply : public ::testing::Test {
protected:
    void SetUp() override { gogoDouble_reset(); }
    void TearDown() override { gogoDouble_reset(); }
};

TEST_F(CliApply, EachOptionReachesTheLibraryAsItsItem)
{
    // `expected` need not be complete: an item in neither list is not checked. A VBR limit left
    // out is filled in, so `-V 9 -B 192` gives the range 40 to 192 and `-V 5 -b 112` gives 112 to
    // 320. `--units` passes items 10 to 15 together, with 0 for each unit not named: "sse,spc2"
    // sets 12 and 15.
    const struct {
        QStringList arguments;
        std::vector<Item> expected;  // items that must be passed as shown
        std::vector<uint32_t> absent;
    } cases[] = {
        // Without --threads every processor of the machine.
        {{},
         {{GOGO_ITEM_BITRATE, 128},
          {GOGO_ITEM_PSYCHO, 0},
          {GOGO_ITEM_LOWPASS, 0},
          {GOGO_ITEM_PROCESSORS, std::max(1u, std::thread::hardware_concurrency())}},
         {GOGO_ITEM_VBR, GOGO_ITEM_VBR_RANGE, GOGO_ITEM_EXT_FILTER, GOGO_ITEM_MS_PARAM, GOGO_ITEM_COPY_TAGS,
          GOGO_ITEM_REPLAYGAIN, GOGO_ITEM_TAG_FIELD}},
        {{"-b", "96"}, {{GOGO_ITEM_BITRATE, 96}}, {GOGO_ITEM_VBR, GOGO_ITEM_VBR_RANGE}},
        {{"-V", "3"}, {{GOGO_ITEM_VBR, 3}}, {GOGO_ITEM_VBR_RANGE}},
        // With VBR, -b is the minimum and -B the maximum.
        {{"-V", "0", "-b", "64", "-B", "256"}, {{GOGO_ITEM_VBR, 0}, {GOGO_ITEM_VBR_RANGE, 64, 256}}, {}},
        {{"-V", "9", "-B", "192"}, {{GOGO_ITEM_VBR, 9}, {GOGO_ITEM_VBR_RANGE, 40, 192}}, {}},
        {{"-V", "5", "-b", "112"}, {{GOGO_ITEM_VBR_RANGE, 112, 320}}, {}},
        {{"-V", "5", "-b", "192"}, {{GOGO_ITEM_VBR_RANGE, 192, 320}}, {}},
        {{"-m", "m"}, {{GOGO_ITEM_CHANNEL_MODE, 0}}, {}},
        {{"-m", "s"}, {{GOGO_ITEM_CHANNEL_MODE, 1}}, {}},
        {{"-m", "f"}, {{GOGO_ITEM_CHANNEL_MODE, 3}}, {}},
        {{"-m", "d"}, {{GOGO_ITEM_CHANNEL_MODE, 4}}, {}},
        {{"-e", "5"}, {{GOGO_ITEM_EMPHASIS, 1}}, {}},
        {{"-e", "c"}, {{GOGO_ITEM_EMPHASIS, 3}}, {}},
        {{"-h"}, {{GOGO_ITEM_PSYCHO, 1}}, {}},
        {{"--lowpass"}, {{GOGO_ITEM_LOWPASS, 1}}, {}},
        {{"--ext-filter", "10,90"}, {{GOGO_ITEM_EXT_FILTER, 10, 90}}, {}},
        {{"--ms-setting", "20,30"}, {{GOGO_ITEM_MS_PARAM, 20, 30}}, {}},
        {{"--format", "wav"}, {{GOGO_ITEM_OUTPUT_FORMAT, 1}}, {}},
        {{"--format", "rmp"}, {{GOGO_ITEM_OUTPUT_FORMAT, 2}}, {}},
        {{"--threads", "4"}, {{GOGO_ITEM_PROCESSORS, 4}}, {}},
        {{"--units", "none"}, {{10, 0}, {11, 0}, {12, 0}, {13, 0}, {14, 0}, {15, 0}}, {}},
        {{"--units", "sse,spc2"}, {{10, 0}, {11, 0}, {12, 1}, {13, 0}, {14, 0}, {15, 1}}, {}},
        {{"--no-tags"}, {{GOGO_ITEM_COPY_TAGS, 0}}, {GOGO_ITEM_REPLAYGAIN}},
        {{"--noreplaygain"}, {{GOGO_ITEM_REPLAYGAIN, 0}}, {GOGO_ITEM_COPY_TAGS}},
    };
    for (const auto &c : cases) {
        // SetUp runs once for the whole table. Without this reset the items of an earlier case
        // would still be in the log, and itemNumbered would find those first.
        gogoDouble_reset();
        // A new component for each case, so that no option applied earlier carries over into the
        // items expected to be absent.
        TGogoTea gogo;
        parsed(c.arguments).applyTo(gogo);
        gogo.SetSourceFile(QStringLiteral("a.wav"));
        gogo.SetDestinationFile(QStringLiteral("a.mp3"));
        gogo.PrepareEncode();

        const std::vector<Item> items = configuredItems();
        const std::string what = c.arguments.join(' ').toStdString();
        // An item that was not passed comes back as an empty optional, which is unequal to any
        // item, so a missing item fails here just as a wrong value does.
        for (const Item &wanted : c.expected)
            EXPECT_EQ(itemNumbered(items, wanted.number), wanted) << what;
        for (const uint32_t number : c.absent)
            EXPECT_EQ(itemNumbered(items, number), std::nullopt) << what << ": item " << number;
    }
}

TEST_F(CliApply, TagOptionsReachTheLibraryAsFieldsWithTheirText)
{
    TGogoTea gogo;
    // The title has a letter outside ASCII to show the encoding: é must arrive as the two UTF-8
    // bytes C3 A9.
    parsed({"--tt", "Caf\u00e9", "--ta", "A", "--tl", "B", "--ty", "1999", "--tn", "3/9", "--tg", "Jazz", "--tc", "C"})
        .applyTo(gogo);
    gogo.SetSourceFile(QStringLiteral("a.wav"));
    gogo.SetDestinationFile(QStringLiteral("a.mp3"));
    gogo.PrepareEncode();

    const std::map<uint32_t, std::string> expected{
        {GOGO_TAG_TITLE, "Caf\xC3\xA9"}, {GOGO_TAG_ARTIST, "A"},   {GOGO_TAG_ALBUM, "B"},  {GOGO_TAG_YEAR, "1999"},
        {GOGO_TAG_TRACK, "3/9"},         {GOGO_TAG_GENRE, "Jazz"}, {GOGO_TAG_COMMENT, "C"}};
    // The whole map is compared, so a field passed without its option fails the test as well as a
    // missing one.
    EXPECT_EQ(configuredTagFields(), expected);
}

// The batch starts its next file from OnFinish. When that start is refused,
// the refusal reaches the error report and the program's loop goes on.
TEST_F(CliApply, ARefusalInsideAnEncoderEventIsReportedAndTheLoopGoesOn)
{
    // Declared before the component, so it is destroyed after it and is still there for whatever
    // the component reports until its end.
    const RecordedErrorReports reports;
    TGogoTea gogo;
    gogo.SetSourceFile(QStringLiteral("a.wav"));
    gogo.SetDestinationFile(QStringLiteral("a.mp3"));
    int finishes = 0;
    gogo.OnFinish = [&](TGogoTea *sender, bool) {
        ++finishes;
        // Set only now, so that the first start still runs with the result the reset left and only
        // the second one, from inside the event, is refused.
        gogoDouble_setDetectResult(7);
        sender->StartEncode();
    };
    gogo.StartEncode();

    // The timer goes on firing after the event that threw; the deadline only
    // guards against a hang.
    QEventLoop loop;
    // Ticks every millisecond from the same loop that delivers the encoder's events, so a loop
    // that stopped after the refusal would be noticed.
    QTimer poll;
    const QDeadlineTimer deadline(10000);
    QObject::connect(&poll, &QTimer::timeout, &loop, [&] {
        if (finishes > 0 || deadline.hasExpired())
            loop.quit();
    });
    poll.start(1);
    loop.exec();

    // Exactly one: the refused start must not lead to another OnFinish. If the deadline ended the
    // loop before any finish, the count is 0 and this fails.
    EXPECT_EQ(finishes, 1);
    EXPECT_EQ(reports.messages, QStringList{QString::fromUtf8("設定に誤りがあります.")});
    // The refused start must not leave the component believing that it encodes.
    EXPECT_FALSE(gogo.IsEncoding());
}

}  // namespace
