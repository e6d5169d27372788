// Stored settings: LoadSettings and SaveSettings over a temporary hive.

#include "utils.h"

#include "QtPrinters.h"

#include "ProgramFolder.h"
#include "Registry.h"
#include "TemporaryHive.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

namespace {

const QString settingsKey = QStringLiteral("Software\\Lumiq\\Wavforge\\Settings");

QByteArray hive(const QByteArray &values)
{
    return "Windows Registry Editor Version 5.00\r\n\r\n[HKEY_CURRENT_USER\\Software\\Lumiq\\Wavforge\\Settings]\r\n"
           + values;
}

const QByteArray allValues = "\"mode\"=dword:00000000\r\n"
                             "\"bps\"=dword:000000c0\r\n"
                             "\"samplerate\"=dword:0000bb80\r\n"
                             "\"path\"=\"/opt/languages/\"\r\n"
                             "\"language\"=dword:00000002\r\n";

// Every stored value but `name`.
QByteArray without(const QByteArray &name)
{
    QByteArray kept;
    for (const QByteArray &line : allValues.split('\n'))
        if (!line.isEmpty() && !line.startsWith("\"" + name + "\""))
            kept += line + '\n';
    return kept;
}

class StoredSettings : public TemporaryHive {
protected:
    static TSettingsRecord loaded()
    {
        TSettingsRecord record;
        LoadSettings(record);
        return record;
    }
};

TEST_F(StoredSettings, EmptyRegistryThenCloseStoresTheDefaults)
{
    TSettingsRecord record = loaded();
    SaveSettings(record);

    platform::Registry registry;
    ASSERT_TRUE(registry.openKey(settingsKey, false));
    EXPECT_EQ(registry.readInteger(QStringLiteral("mode")), 1);
    EXPECT_EQ(registry.readInteger(QStringLiteral("bps")), 128);
    EXPECT_EQ(registry.readInteger(QStringLiteral("samplerate")), 44100);
    EXPECT_EQ(registry.readString(QStringLiteral("path")), platform::programFolder());
    EXPECT_TRUE(registry.readString(QStringLiteral("path")).endsWith(u'/'));
    EXPECT_EQ(registry.readInteger(QStringLiteral("language")), 999);
}

TEST_F(StoredSettings, StoredValuesAreReadAndWrittenBackUnchanged)
{
    setFileContent(hivePath(), hive(allValues));
    const TSettingsRecord record = loaded();
    EXPECT_EQ(record, (TSettingsRecord{QStringLiteral("/opt/languages/"), 192, false, 48000, 2}));

    setFileContent(hivePath(), hive(""));
    SaveSettings(record);
    EXPECT_EQ(loaded(), record);
}

struct MissingCase {
    const char *what;
    QByteArray values;
    TSettingsRecord expected;
};

class MissingValues : public StoredSettings, public ::testing::WithParamInterface<MissingCase> {};

TEST_P(MissingValues, ReadAsDecided)
{
    setFileContent(hivePath(), hive(GetParam().values));
    TSettingsRecord expected = GetParam().expected;
    if (expected.path == u"<program folder>")
        expected.path = platform::programFolder();
    EXPECT_EQ(loaded(), expected);
}

INSTANTIATE_TEST_SUITE_P(
    Registry, MissingValues,
    ::testing::Values(
        // Without "bps" every field but mode takes its default.
        MissingCase{"BpsDeleted", without("bps"), {QStringLiteral("<program folder>"), 128, false, 44100, 999}},
        MissingCase{"ModeDeleted", without("mode"), {QStringLiteral("/opt/languages/"), 192, true, 48000, 2}},
        MissingCase{"PathDeleted", without("path"), {QString(), 192, false, 48000, 2}},
        MissingCase{
            "SamplerateDeleted", without("samplerate"), {QStringLiteral("/opt/languages/"), 192, false, 44100, 2}},
        MissingCase{
            "LanguageDeleted", without("language"), {QStringLiteral("/opt/languages/"), 192, false, 48000, 999}},
        MissingCase{"NumbersOfAnotherType",
                    "\"mode\"=\"0\"\r\n\"bps\"=\"192\"\r\n\"samplerate\"=\"x\"\r\n\"language\"=\"2\"\r\n",
                    {QString(), 128, true, 44100, 999}},
        MissingCase{"NonZeroModeIsTrue",
                    without("mode") + "\"mode\"=dword:00000007\r\n",
                    {QStringLiteral("/opt/languages/"), 192, true, 48000, 2}}),
    [](const auto &info) { return std::string(info.param.what); });

TEST_F(StoredSettings, KeyThatCannotBeCreatedReadsAndWritesNothing)
{
    // The hive's folder would have to be a file's child: nothing can be written.
    const QString blocker = path(QStringLiteral("blocker"));
    setFileContent(blocker, "a file, not a folder");
    const QByteArray hiveInside = QFile::encodeName(blocker + QStringLiteral("/registry.reg"));
    ScopedEnvironment registry("WAVFORGE_REGISTRY", hiveInside);

    TSettingsRecord record = loaded();
    EXPECT_EQ(record, TSettingsRecord{});  // path empty, language 0 rather than 999
    SaveSettings(TSettingsRecord{QStringLiteral("/x/"), 1, true, 2, 3});
    EXPECT_FALSE(QFile::exists(QFile::decodeName(hiveInside)));
    EXPECT_EQ(fileContent(blocker), QByteArray("a file, not a folder"));
}

TEST_F(StoredSettings, SaveWithoutTheKeyWritesNothing)
{
    SaveSettings(TSettingsRecord{QStringLiteral("/x/"), 1, true, 2, 3});
    platform::Registry registry;
    EXPECT_FALSE(registry.keyExists(settingsKey));
}

}  // namespace
