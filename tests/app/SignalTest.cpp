// The real window program ended from outside, as by a logout or `kill`:
// each signal closes the window as its close box does, during a conversion,
// and ends the program while a start-up box is open.

#include "ChildProcess.h"
#include "TemporaryHive.h"
#include "WavBuilder.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <functional>
#include <vector>

namespace {

// A folder for the program's files and one for its settings; the program
// runs offscreen with the test's Qt input plugin `plugin` loaded.
class ProgramPlace {
public:
    explicit ProgramPlace(const char *plugin) : plugin_{"QT_QPA_GENERIC_PLUGINS", QByteArray(plugin)} {}

    bool isValid() const { return folder_.isValid() && config_.isValid(); }
    QString folder() const { return QDir(folder_.path()).canonicalPath(); }
    QString hive() const { return config_.filePath(QStringLiteral("wavforge/registry.reg")); }

private:
    QTemporaryDir folder_;
    QTemporaryDir config_;
    ScopedEnvironment platform_{"QT_QPA_PLATFORM", QByteArray("offscreen")};
    ScopedEnvironment configHome_{"XDG_CONFIG_HOME", QFile::encodeName(config_.path())};
    ScopedEnvironment registry_{"WAVFORGE_REGISTRY", std::nullopt};
    ScopedEnvironment plugins_{"QT_PLUGIN_PATH", QByteArray(WAVFORGE_TEST_PLUGINS)};
    ScopedEnvironment plugin_;
};

// Whether the close wrote "bps" into the hive, which only the close does.
bool savedByTheClose(const QString &hive)
{
    QFile settings(hive);
    return settings.open(QIODevice::ReadOnly) && settings.readAll().contains("\"bps\"=dword:00000080");
}

QStringList everythingIn(const QString &folder)
{
    QStringList found;
    for (QDirIterator it(folder, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                         QDirIterator::Subdirectories);
         it.hasNext();)
        found << it.next();
    std::sort(found.begin(), found.end());
    return found;
}

struct Ending {
    const char *name;
    std::vector<int> numbers;
};

void PrintTo(const Ending &ending, std::ostream *out)
{
    *out << ending.name;
}

class SignalledWindowProgram : public ::testing::TestWithParam<Ending> {
protected:
    void SetUp() override { ASSERT_TRUE(place_.isValid()); }

    QString folder() const { return place_.folder(); }
    QString hive() const { return place_.hive(); }

private:
    // Presses "Covert" once the window shows.
    ProgramPlace place_{"wavforgepressconvert"};
};

TEST_P(SignalledWindowProgram, ClosesAsByItsCloseBox)
{
    const QString wav = folder() + QStringLiteral("/long.wav");
    gogotest::writeFile(wav.toStdString(), gogotest::toneWav({2, 44100, 16}, 44100 * 180, 440.0));
    ChildProcess program(QByteArrayLiteral(WAVFORGE_PATH), QFile::encodeName(folder()), {QFile::encodeName(wav)});
    // The encode runs once the library has its output open beside the WAV.
    ASSERT_TRUE(program.writesInto(QFile::encodeName(QFileInfo(folder()).canonicalFilePath())));
    for (const int number : GetParam().numbers) {
        ASSERT_TRUE(program.catches(number));
        program.signal(number);
    }
    const ChildRun run = program.finish();

    EXPECT_EQ(run.exitCode, 0) << run.err.toStdString();
    // Neither the library's temporary file nor a partial MP3.
    EXPECT_EQ(QDir(folder()).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot),
              QStringList{QStringLiteral("long.wav")});
    // The close saves what the start only reads.
    EXPECT_TRUE(savedByTheClose(hive()));
}

INSTANTIATE_TEST_SUITE_P(Signals, SignalledWindowProgram,
                         ::testing::Values(Ending{"SIGTERM", {SIGTERM}}, Ending{"SIGHUP", {SIGHUP}},
                                           Ending{"SIGINT", {SIGINT}},
                                           Ending{"SIGTERMThenSIGINTWhileClosing", {SIGTERM, SIGINT}}),
                         [](const auto &info) { return std::string(info.param.name); });

struct StartUpBox {
    const char *name;
    int number;
    // Makes the box come: the program's arguments, given its folder and hive.
    std::function<QList<QByteArray>(const QString &folder, const QString &hive)> arrange;
    QString text;  // a part of the box's text
    bool saves;    // whether the close can save the settings
};

void PrintTo(const StartUpBox &box, std::ostream *out)
{
    *out << box.name;
}

class SignalDuringStartUpBox : public ::testing::TestWithParam<StartUpBox> {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(place_.isValid());
        ASSERT_TRUE(shown_.isValid());
    }

    ProgramPlace place_{"wavforgeboxshown"};
    QTemporaryDir shown_;
    const QString shownText_ = shown_.filePath(QStringLiteral("box.txt"));
    ScopedEnvironment reporter_{"WAVFORGE_TEST_BOX_SHOWN", QFile::encodeName(shownText_)};
};

// Ended as a close ends it: no window, the box gone, exit status 0.
TEST_P(SignalDuringStartUpBox, EndsTheProgramAsAClose)
{
    const QList<QByteArray> arguments = GetParam().arrange(place_.folder(), place_.hive());
    const QStringList before = everythingIn(place_.folder());
    ChildProcess program(QByteArrayLiteral(WAVFORGE_PATH), QFile::encodeName(place_.folder()), arguments);
    ASSERT_TRUE(program.waitUntil([&] { return QFile::exists(shownText_); }));
    program.signal(GetParam().number);
    const ChildRun run = program.finish();

    EXPECT_EQ(run.exitCode, 0) << run.err.toStdString();
    QFile shown(shownText_);
    ASSERT_TRUE(shown.open(QIODevice::ReadOnly));
    EXPECT_TRUE(QString::fromUtf8(shown.readAll()).contains(GetParam().text)) << "the box the signal came during";
    EXPECT_EQ(everythingIn(place_.folder()), before);
    EXPECT_EQ(savedByTheClose(place_.hive()), GetParam().saves);
}

INSTANTIATE_TEST_SUITE_P(
    Boxes, SignalDuringStartUpBox,
    ::testing::Values(
        StartUpBox{"CannotOpenFileAndSIGTERM", SIGTERM,
                   [](const QString &folder, const QString &) {
                       return QList<QByteArray>{QFile::encodeName(folder + QStringLiteral("/missing.wav"))};
                   },
                   QStringLiteral("Cannot open file"), true},
        // A named file that cannot be opened is told after the skipped entries:
        // that box must not wait either.
        StartUpBox{"SkippedEntriesAndSIGHUP", SIGHUP,
                   [](const QString &folder, const QString &) {
                       QDir(folder).mkpath(QStringLiteral("in"));
                       QFile::link(QStringLiteral("gone.wav"), folder + QStringLiteral("/in/dangling.wav"));
                       return QList<QByteArray>{QFile::encodeName(folder + QStringLiteral("/in")),
                                                QFile::encodeName(folder + QStringLiteral("/missing.wav"))};
                   },
                   QStringLiteral("Skipped, as no readable WAV files:"), true},
        // A folder where the hive should be: neither read nor saved.
        StartUpBox{"SettingsWarningAndSIGINT", SIGINT,
                   [](const QString &, const QString &hive) {
                       QDir().mkpath(hive);
                       return QList<QByteArray>{};
                   },
                   QStringLiteral("The program starts with its default settings."), false}),
    [](const auto &info) { return std::string(info.param.name); });

}  // namespace
