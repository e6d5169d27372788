// Stored settings: LoadSettings and SaveSettings over a temporary hive.

#include "utils.h"

#include "QtPrinters.h"

#include "ProgramFolder.h"
#include "RecordingMessageBoxes.h"
#include "Registry.h"
#include "TemporaryHive.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

#include <sys/file.h>

namespace {

// Runs LoadSettings and SaveSettings against a hive file that belongs to the test: registry text
// is written into the file and loaded as a record, or a record is saved and read back, by a second
// load or straight through platform::Registry. The text is put together from hive(), which
// supplies the header and the key, and from allValues, whole or with one value taken out by
// without(). Order matters, because a save stores nothing unless the key is already there; either
// an earlier load or the hive text has to provide it.
const QString settingsKey = QStringLiteral("Software\\Lumiq\\Wavforge\\Settings");

// `values` must be whole lines with their own line ends. An empty `values` still gives the key,
// only with nothing in it.
QByteArray hive(const QByteArray &values)
{
    return "Windows Registry Editor Version 5.00\r\n\r\n[HKEY_CURRENT_USER\\Software\\Lumiq\\Wavforge\\Settings]\r\n"
           + values;
}

// Every number here differs from its default, so a value that was not read shows up: 0xc0 is 192
// against 128, 0xbb80 is 48000 against 44100, mode 0 is false against true, language 2 against
// 999.
const QByteArray allValues = "\"mode\"=dword:00000000\r\n"
                             "\"bps\"=dword:000000c0\r\n"
                             "\"samplerate\"=dword:0000bb80\r\n"
                             "\"path\"=\"/opt/languages/\"\r\n"
                             "\"language\"=dword:00000002\r\n";

// Every stored value but `name`.
QByteArray without(const QByteArray &name)
{
    QByteArray kept;
    // Splitting at '\n' leaves the '\r' on each line, so adding '\n' back restores the line end.
    // The empty piece after the last line is dropped. The name is matched with both its quotes, so
    // a longer name with the same beginning would be kept.
    for (const QByteArray &line : allValues.split('\n'))
        if (!line.isEmpty() && !line.startsWith("\"" + name + "\""))
            kept += line + '\n';
    return kept;
}

class StoredSettings : public TemporaryHive {
protected:
    // Loads into a new record each time, so nothing from an earlier load or save can pass for a
    // stored value.
    static TSettingsRecord loaded()
    {
        TSettingsRecord record;
        LoadSettings(record);
        return record;
    }
};

// The load on an empty registry is a needed step: it leaves the key behind, without which the save
// would write nothing.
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

    // Empties the key but keeps it: the save needs it, and the second load can then find only what
    // the save wrote.
    setFileContent(hivePath(), hive(""));
    SaveSettings(record);
    EXPECT_EQ(loaded(), record);
}

// One stored state and the record it must load as. `what` becomes part of the test's name, so it
// must be unique and made of letters, digits or underscores.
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
    // The table holds a marker for the program folder, replaced here by the real path.
    if (expected.path == u"<program folder>")
        expected.path = platform::programFolder();
    EXPECT_EQ(loaded(), expected);
}

// A missing "bps" and one of the wrong type are not the same. Missing, it resets path, samplerate
// and language even though they are stored, and the path becomes the program folder. Stored as a
// string, it gives 128 for itself only: the path, absent in that case, loads as empty, just as in
// "PathDeleted".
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

// A hive that cannot be read or written, or whose lock another program keeps,
// gives the defaults at start and skips the save at close; each says so once,
// naming the settings file, and none waits for long.
TEST_F(StoredSettings, AnUnusableHiveReadsAsMissingAndIsToldOnce)
{
    const TSettingsRecord defaults{platform::programFolder(), 128, true, 44100, 999};
    // Differs from both the defaults and the stored values, so a save that went through would
    // change the hive.
    const TSettingsRecord changed{QStringLiteral("/x/"), 1, true, 2, 3};
    // The hive's folder would have to be a file's child: nothing can be written.
    const QString blocker = path(QStringLiteral("blocker"));
    setFileContent(blocker, "a file, not a folder");
    const QString hiveInBlocker = blocker + QStringLiteral("/registry.reg");
    const QString lockPath = hivePath() + QStringLiteral(".lock");
    // No case has both a `load` and a `save` text: where the start has already warned, the close
    // adds no second box.
    const struct {
        const char *what;
        QString hive;
        QByteArray content;  // of the hive; none makes it a folder
        bool holdLock;
        QString load;  // the start's box, when one is due
        QString save;  // the close's box, when one is due
    } cases[] = {
        {"in a file",
         hiveInBlocker,
         {},
         false,
         QStringLiteral("Cannot read the registry file \"%1\": Not a directory").arg(hiveInBlocker),
         {}},
        {"a folder",
         hivePath(),
         {},
         false,
         QStringLiteral("Cannot read the registry file \"%1\": Is a directory").arg(hivePath()),
         {}},
        {"locked, no key yet",
         hivePath(),
         "",
         true,
         QStringLiteral("Cannot lock the registry file \"%1\": another program has kept it locked for 2 seconds")
             .arg(hivePath()),
         {}},
        {"locked, key stored",
         hivePath(),
         hive(allValues),
         true,
         {},
         QStringLiteral("Cannot lock the registry file \"%1\": another program has kept it locked for 2 seconds")
             .arg(hivePath())},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        // The case before may have left a folder or a file at this path; one of the two calls
        // removes it.
        QDir(hivePath()).removeRecursively();
        QFile::remove(hivePath());
        // A null `content` and an empty one mean different things: {} makes a folder, or nothing
        // when the hive lies inside the blocker, while "" writes an empty file.
        if (c.content.isNull() && c.hive == hivePath())
            ASSERT_TRUE(QDir().mkdir(hivePath()));
        else if (!c.content.isNull())
            setFileContent(hivePath(), c.content);
        const ScopedEnvironment registry("WAVFORGE_REGISTRY", QFile::encodeName(c.hive));
        QFile lock(lockPath);
        ASSERT_TRUE(lock.open(QIODevice::ReadWrite));
        if (c.holdLock) {
            // A flock belongs to the opened file, not to the process, so this one shuts out a lock
            // taken through another open of the same file, even within this test. It ends when
            // `lock` is closed at the end of the pass.
            ASSERT_EQ(::flock(lock.handle(), LOCK_EX), 0);
        }
        InstalledRecordingMessageBoxes boxes;

        const TSettingsRecord stored{QStringLiteral("/opt/languages/"), 192, false, 48000, 2};
        // Only "locked, key stored" expects no box at the load: a key that is already there is
        // read in spite of the lock. With no key yet, the same lock makes the load fall back to
        // the defaults.
        EXPECT_EQ(loaded(), c.load.isEmpty() ? stored : defaults);
        SaveSettings(changed);

        QStringList texts;
        for (const RecordedMessageBox &box : boxes->boxes()) {
            texts << box.text;
            EXPECT_EQ(box.icon, platform::MessageIcon::Warning);
            EXPECT_EQ(box.caption, QStringLiteral("Lumiq MP3 Encoder"));
        }
        QStringList expected;
        if (!c.load.isEmpty())
            expected << c.load + QStringLiteral(".\n\nThe program starts with its default settings.");
        if (!c.save.isEmpty())
            expected << c.save + QStringLiteral(".\n\nThe settings were not saved.");
        EXPECT_EQ(texts, expected);
        // For the cases without a hive file this compares with a null array, which equals an empty
        // one.
        EXPECT_EQ(fileContent(hivePath()), c.content) << "nothing written";
        EXPECT_FALSE(QFile::exists(hiveInBlocker));
    }
}

// The output choice: stored as its own values, read back as saved; values of
// another type or out of range read as the default, which is the MP3 beside
// the WAV under the WAV's name, replaced.
TEST_F(StoredSettings, TheOutputChoiceIsStoredWithTheRest)
{
    setFileContent(hivePath(), hive(allValues));
    TSettingsRecord record = loaded();
    EXPECT_EQ(record.output, OutputSettings());
    // The folder has to exist, or the load would turn toFolder off and the records would differ.
    const QString folder = path(QStringLiteral("mp3s"));
    ASSERT_TRUE(QDir().mkdir(folder));
    record.output = {true, folder, true, QStringLiteral("{artist}/{title}"), OutputSettings::KeepBoth};
    SaveSettings(record);
    EXPECT_EQ(loaded(), record);

    platform::Registry registry;
    ASSERT_TRUE(registry.openKey(settingsKey, false));
    EXPECT_EQ(registry.readInteger(QStringLiteral("outputtofolder")), 1);
    EXPECT_EQ(registry.readString(QStringLiteral("outputfolder")), folder);
    EXPECT_EQ(registry.readInteger(QStringLiteral("keepfolders")), 1);
    EXPECT_EQ(registry.readString(QStringLiteral("namepattern")), QStringLiteral("{artist}/{title}"));
    EXPECT_EQ(registry.readInteger(QStringLiteral("ifexists")), 2);
    registry.closeKey();

    // Three unusable values at once: 7 is out of range for "ifexists", the pattern is empty, and
    // "keepfolders" is a string where a number belongs.
    setFileContent(hivePath(), hive(allValues
                                    + "\"ifexists\"=dword:00000007\r\n\"namepattern\"=\"\"\r\n"
                                      "\"keepfolders\"=\"1\"\r\n"));
    EXPECT_EQ(loaded().output, OutputSettings());
}

// A chosen folder that is gone at start: one warning, and the MP3s go beside
// the WAVs; the folder stays filled in for the dialog.
TEST_F(StoredSettings, AVanishedOutputFolderFallsBackBesideTheWavWithOneWarning)
{
    // Only a path so far; the folder is not made until the second load.
    const QString gone = path(QStringLiteral("unplugged"));
    setFileContent(hivePath(), hive(allValues + "\"outputtofolder\"=dword:00000001\r\n\"outputfolder\"=\""
                                    + QFile::encodeName(gone) + "\"\r\n\"namepattern\"=\"{title}\"\r\n"));
    InstalledRecordingMessageBoxes boxes;
    const TSettingsRecord record = loaded();
    EXPECT_FALSE(record.output.toFolder);
    EXPECT_EQ(record.output.folder, gone);
    EXPECT_EQ(record.output.pattern, QStringLiteral("{title}"));
    ASSERT_EQ(boxes->boxes().size(), 1u);
    EXPECT_EQ(boxes->boxes()[0].icon, platform::MessageIcon::Warning);
    EXPECT_EQ(boxes->boxes()[0].text, QStringLiteral("The output folder \"%1\" does not exist.\n\nThe MP3 files are "
                                                     "written beside the WAV files until another folder is chosen.")
                                          .arg(gone));

    // Back again: taken without a word.
    ASSERT_TRUE(QDir().mkdir(gone));
    // The same hive text as before, so only the folder's return changes the result. The box count
    // covers both loads and stays at one.
    EXPECT_TRUE(loaded().output.toFolder);
    EXPECT_EQ(boxes->boxes().size(), 1u);
}

// No load comes first here, so the key does not exist, and the save must not create it.
TEST_F(StoredSettings, SaveWithoutTheKeyWritesNothing)
{
    SaveSettings(TSettingsRecord{QStringLiteral("/x/"), 1, true, 2, 3});
    platform::Registry registry;
    EXPECT_FALSE(registry.keyExists(settingsKey));
}

}  // namespace
