#include "CliOptions.h"
#include "ConversionJobs.h"
#include "OutputNaming.h"

#include <gtest/gtest.h>

namespace {

CliParseResult parse(QStringList arguments)
{
    arguments.prepend(QStringLiteral("wavforge-cli"));
    return parseCommandLine(arguments);
}

TEST(CliOptions, ReadsEverySetting)
{
    const CliParseResult r =
        parse({"-b",      "96",      "-B",         "256",       "-m",           "m",     "-V",           "3",
               "-e",      "c",       "-h",         "--lowpass", "--ext-filter", "10,90", "--ms-setting", "20,30",
               "--units", "mmx,sse", "--priority", "highest",   "--format",     "rmp",   "--threads",    "2",
               "-o",      "out",     "a.wav",      "b.wav"});
    ASSERT_EQ(r.error, QString());
    const CliOptions &o = r.options;
    EXPECT_EQ(o.bitRate, 96);
    EXPECT_EQ(o.maxBitRate, 256);
    EXPECT_EQ(o.encodeType, TGogoTea::_MONO);
    EXPECT_EQ(o.vbrLevel, 3);
    EXPECT_EQ(o.emphasis, TGogoTea::_CCITT_EMPH);
    EXPECT_TRUE(o.psychoAcoustics);
    EXPECT_TRUE(o.lowPass);
    EXPECT_EQ(o.extFilter, std::make_pair(10, 90));
    EXPECT_EQ(o.msSetting, std::make_pair(20, 30));
    EXPECT_EQ(o.units, (TGogoTea::TSetOfUseUnit{TGogoTea::_USE_MMX, TGogoTea::_USE_KNI}));
    EXPECT_EQ(o.priority, ThreadPriorities::tpHighest);
    EXPECT_EQ(o.format, TGogoTea::_FORMAT_OF_RIFF_RMP);
    EXPECT_EQ(o.processors, 2);
    EXPECT_EQ(o.output, QStringLiteral("out"));
    EXPECT_EQ(o.files, (QStringList{"a.wav", "b.wav"}));
}

TEST(CliOptions, DefaultsLeaveTheComponentAlone)
{
    const CliParseResult r = parse({"a.wav"});
    ASSERT_EQ(r.error, QString());
    EXPECT_FALSE(r.options.bitRate || r.options.encodeType || r.options.vbrLevel || r.options.priority);
    EXPECT_FALSE(r.options.psychoAcoustics);
}

TEST(CliOptions, RefusesWhatCannotWork)
{
    const QList<QStringList> cases = {
        {},                               // no files
        {"-"},                            // standard input without -o
        {"-o", "x.mp3", "-", "a.wav"},    // standard input mixed with files
        {"-m", "q", "a.wav"},             // unknown mode
        {"-V", "10", "a.wav"},            // quality out of range
        {"-b", "abc", "a.wav"},           // not a number
        {"-B", "256", "a.wav"},           // maximum without VBR
        {"--ext-filter", "10", "a.wav"},  // one number of two
        {"--ms-setting", "20,101", "a.wav"},
        {"--units", "avx", "a.wav"},
        {"--priority", "7", "a.wav"},
        {"--format", "ogg", "a.wav"},
        {"--frobnicate", "a.wav"},
    };
    for (const QStringList &arguments : cases)
        EXPECT_FALSE(parse(arguments).error.isEmpty()) << arguments.join(' ').toStdString();
}

TEST(CliOptions, HelpAndVersionNeedNoFiles)
{
    EXPECT_TRUE(parse({"--help"}).options.showHelp);
    EXPECT_TRUE(parse({"--version"}).options.showVersion);
    EXPECT_EQ(parse({"--version"}).error, QString());
}

TEST(OutputNaming, ReplacesTheExtensionOfTheFileName)
{
    const struct {
        const char *source, *folder, *expected;
    } cases[] = {
        {"/music/a.b.WAV", "", "/music/a.b.mp3"},
        {"/music/noext", "", "/music/noext.mp3"},
        {"/my.music/noext", "", "/my.music/noext.mp3"},
        {"song.wav", "", "song.mp3"},
        {"/music/.hidden", "", "/music/.mp3"},
        {"/music/a.wav", "/out", "/out/a.mp3"},
        {"rel/a.wav", "out", "out/a.mp3"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(mp3DestinationFor(c.source, c.folder), QString::fromUtf8(c.expected)) << c.source;
}

TEST(ConversionJobs, RefusesAJobThatWouldReplaceAnEarlierResult)
{
    const QList<ConversionJob> jobs = planConversions({"d/x.wav", "d/x.WAV", "e/x.wav", "d/y.wav"}, QString());
    ASSERT_EQ(jobs.size(), 4);
    EXPECT_EQ(jobs[0].destination, QStringLiteral("d/x.mp3"));
    EXPECT_TRUE(jobs[0].refusal.isEmpty());
    EXPECT_TRUE(jobs[1].refusal.contains("d/x.wav")) << jobs[1].refusal.toStdString();
    EXPECT_TRUE(jobs[2].refusal.isEmpty());
    EXPECT_TRUE(jobs[3].refusal.isEmpty());

    const QList<ConversionJob> gathered = planConversions({"a/x.wav", "b/x.wav"}, "out");
    EXPECT_TRUE(gathered[0].refusal.isEmpty());
    EXPECT_FALSE(gathered[1].refusal.isEmpty());

    EXPECT_EQ(planConversions({"-"}, "live.mp3").first().destination, QStringLiteral("live.mp3"));
}

}  // namespace
