// The real window program ended from outside, as by a logout or `kill`:
// each signal closes the window as its close box does, during a conversion.

#include "ChildProcess.h"
#include "TemporaryHive.h"
#include "WavBuilder.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <vector>

namespace {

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
    void SetUp() override
    {
        ASSERT_TRUE(folder_.isValid());
        ASSERT_TRUE(config_.isValid());
    }

    QString folder() const { return QDir(folder_.path()).canonicalPath(); }
    QString hive() const { return config_.filePath(QStringLiteral("wavforge/registry.reg")); }

private:
    QTemporaryDir folder_;
    QTemporaryDir config_;
    ScopedEnvironment platform_{"QT_QPA_PLATFORM", QByteArray("offscreen")};
    ScopedEnvironment configHome_{"XDG_CONFIG_HOME", QFile::encodeName(config_.path())};
    ScopedEnvironment registry_{"WAVFORGE_REGISTRY", std::nullopt};
    // Presses "Covert" once the window shows.
    ScopedEnvironment plugins_{"QT_PLUGIN_PATH", QByteArray(WAVFORGE_TEST_PLUGINS)};
    ScopedEnvironment presser_{"QT_QPA_GENERIC_PLUGINS", QByteArray("wavforgepressconvert")};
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
    QFile settings(hive());
    ASSERT_TRUE(settings.open(QIODevice::ReadOnly));
    EXPECT_TRUE(settings.readAll().contains("\"bps\"=dword:00000080"));
}

INSTANTIATE_TEST_SUITE_P(Signals, SignalledWindowProgram,
                         ::testing::Values(Ending{"SIGTERM", {SIGTERM}}, Ending{"SIGHUP", {SIGHUP}},
                                           Ending{"SIGINT", {SIGINT}},
                                           Ending{"SIGTERMThenSIGINTWhileClosing", {SIGTERM, SIGINT}}),
                         [](const auto &info) { return std::string(info.param.name); });

}  // namespace
