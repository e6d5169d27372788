/*
 * Checks how a command line is split into arguments and how the split line is launched as a
 * program. The split is tested alone with a table of lines; the launch tests start a recording
 * script in a temporary folder and compare the arguments it wrote down, so they cover splitting
 * and starting together. Launches that cannot work must give the exact failure code and leave no
 * record.
 */
#include "ProcessLaunch.h"

#include "QtPrinters.h"
#include "RecordingProgram.h"
#include "TemporaryHive.h"

#include <QTemporaryDir>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

using platform::launchCommandLine;
using platform::splitCommandLine;
using ::testing::ElementsAre;
using ::testing::SizeIs;

namespace {

struct SplitCase {
    const char *line;
    QStringList arguments;  // the program first
};

class CommandLineSplit : public ::testing::TestWithParam<SplitCase> {};

TEST_P(CommandLineSplit, GivesTheArgumentsTheWindowsRulesGive)
{
    EXPECT_EQ(splitCommandLine(QString::fromUtf8(GetParam().line)), GetParam().arguments) << GetParam().line;
}

// Backslashes count only in front of a quote, and only after the program name. Two and a quote
// give one backslash and open or close a quoted part, so a\\"b c" is the single argument a\b c;
// three and a quote give a backslash and a literal quote. In a\\b no quote follows, so both stay.
// An empty line still gives one argument, an empty program name.
INSTANTIATE_TEST_SUITE_P(
    Lines, CommandLineSplit,
    ::testing::Values(
        SplitCase{"prog", {"prog"}}, SplitCase{"", {""}}, SplitCase{"prog  a\t\tb ", {"prog", "a", "b"}},
        SplitCase{R"("C:\Program Files\x.exe" a)", {R"(C:\Program Files\x.exe)", "a"}},
        SplitCase{R"("/dir with blank/prog"x y)", {"/dir with blank/prog", "x", "y"}},
        SplitCase{R"(prog\" a)", {R"(prog\")", "a"}},  // the program has no escapes
        SplitCase{R"(prog "a b" c)", {"prog", "a b", "c"}}, SplitCase{R"(prog a"b c"d)", {"prog", "ab cd"}},
        SplitCase{R"(prog "")", {"prog", ""}}, SplitCase{R"(prog "say ""hi""")", {"prog", R"(say "hi")"}},
        SplitCase{R"(prog a\\b c\)", {"prog", R"(a\\b)", R"(c\)"}}, SplitCase{R"(prog a\"b)", {"prog", R"(a"b)"}},
        SplitCase{R"(prog a\\"b c")", {"prog", R"(a\b c)"}}, SplitCase{R"(prog a\\\"b)", {"prog", R"(a\"b)"}},
        SplitCase{R"(prog "a b\\")", {"prog", R"(a b\)"}},
        SplitCase{R"(prog "open to the end)", {"prog", "open to the end"}},
        SplitCase{"prog http://example.org/ ", {"prog", "http://example.org/"}}));

class ProcessLaunch : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(folder_.isValid()); }
    QString path(const QString &name) const { return folder_.filePath(name); }

    QTemporaryDir folder_;
    // Declared after folder_, because its paths come from there and members are initialized in
    // order of declaration. The blank in the folder name means the path works only when quoted.
    RecordingProgram program_{path(QStringLiteral("dir with blank/recorder")), path(QStringLiteral("records"))};
};

TEST_F(ProcessLaunch, StartsTheProgramWithTheSplitArguments)
{
    // The escaped quote must arrive as three" and the empty pair of quotes as an argument of its
    // own, while x\\y keeps both backslashes.
    const QString line = QLatin1Char('"') + program_.path() + QStringLiteral(R"(" one "two words" "" three\" x\\y)");
    EXPECT_EQ(launchCommandLine(line, 10), platform::LaunchStarted);
    // The launch does not wait for the script's end, so the record may appear only later.
    const std::vector<QStringList> runs = program_.waitForRecords(1);
    EXPECT_THAT(runs, ElementsAre(QStringList{"one", "two words", "", R"(three")", R"(x\\y)"}));
}

TEST_F(ProcessLaunch, FindsAPlainProgramNameOnThePath)
{
    // The folder goes in front of the old PATH instead of replacing it, since the script itself
    // needs mv from there. From here on the name hides the fixture's path().
    const ScopedEnvironment path("PATH", QFile::encodeName(QFileInfo(program_.path()).path()) + ":" + qgetenv("PATH"));
    EXPECT_EQ(launchCommandLine(QStringLiteral("recorder --flag"), 10), platform::LaunchStarted);
    EXPECT_THAT(program_.waitForRecords(1), ElementsAre(QStringList{"--flag"}));
}

TEST_F(ProcessLaunch, AProgramThatCannotStartIsAFailureBelow32)
{
    // A file created this way has no execute permission, so it exists but cannot be started.
    QFile plain(path(QStringLiteral("not executable")));
    ASSERT_TRUE(plain.open(QIODevice::WriteOnly));
    plain.write("#!/bin/sh\n");
    plain.close();
    // A name that leads to no file gives LaunchFileNotFound, also the empty name that the leading
    // blank in " a" produces. Something that exists but cannot be executed, such as the plain file
    // or the folder, gives LaunchBadFormat.
    const struct {
        QString line;
        uint32_t result;
    } cases[] = {
        {path(QStringLiteral("missing")) + QStringLiteral(" a"), platform::LaunchFileNotFound},
        {QStringLiteral("wavforge-no-such-program a"), platform::LaunchFileNotFound},
        {QStringLiteral(" a"), platform::LaunchFileNotFound},
        {QLatin1Char('"') + plain.fileName() + QStringLiteral("\" a"), platform::LaunchBadFormat},
        {folder_.path() + QStringLiteral(" a"), platform::LaunchBadFormat},
    };
    for (const auto &c : cases)
        EXPECT_EQ(launchCommandLine(c.line, 10), c.result) << c.line.toStdString();
    EXPECT_THAT(program_.records(), SizeIs(0));
}

}  // namespace
