// Reading and writing values through the registry, checked through fresh
// Registry objects so that every result has gone through the hive file.
#include "Registry.h"
#include "TemporaryHive.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <climits>

using platform::Registry;
using platform::RegistryError;
using platform::RegistryRoot;
using ::testing::HasSubstr;

namespace {

// Relative to a root key: the root's own name, such as HKEY_CURRENT_USER, appears only in the
// file's section headers.
const QString SettingsKey = QStringLiteral("Software\\Lumiq\\Wavforge\\Settings");

}  // namespace

class RegistryValues : public TemporaryHive {
protected:
    // A Registry with the settings key open, created when missing.
    static std::unique_ptr<Registry> settings(RegistryRoot root = RegistryRoot::CurrentUser)
    {
        auto registry = std::make_unique<Registry>(root);
        // EXPECT rather than ASSERT, because a fatal assertion returns without a value and so
        // cannot stand in a function that returns a pointer.
        EXPECT_TRUE(registry->openKey(SettingsKey, true));
        return registry;
    }
};

TEST_F(RegistryValues, WritesTheDocumentedFileFormat)
{
    auto registry = settings();
    registry->writeString(QStringLiteral("path"), QStringLiteral("/home/u/wavforge/"));
    registry->writeInteger(QStringLiteral("bps"), 128);

    // The whole file is compared, so header, blank lines and the order of the values all count.
    // The integer is eight hexadecimal digits: 128 is 0x80 and becomes 00000080.
    EXPECT_EQ(fileContent(hivePath()), QByteArray("Windows Registry Editor Version 5.00\n"
                                                  "\n"
                                                  "[HKEY_CURRENT_USER\\Software\\Lumiq\\Wavforge\\Settings]\n"
                                                  "\"path\"=\"/home/u/wavforge/\"\n"
                                                  "\"bps\"=dword:00000080\n"
                                                  "\n"));
}

struct TextCase {
    const char *name;
    const char *text;
};

class RegistryTextRoundTrip : public RegistryValues, public ::testing::WithParamInterface<TextCase> {};

// The second value shows that the end of the first was found. A quote or line break that was not
// escaped properly could swallow or spoil the line that follows it.
TEST_P(RegistryTextRoundTrip, ReadsBackWhatWasWritten)
{
    const QString name = QString::fromUtf8(GetParam().name);
    const QString text = QString::fromUtf8(GetParam().text);
    settings()->writeString(name, text);
    settings()->writeString(QStringLiteral("after"), QStringLiteral("next"));

    const auto reader = settings();
    EXPECT_EQ(reader->readString(name), text);
    EXPECT_EQ(reader->readString(QStringLiteral("after")), QStringLiteral("next"));
}

// An empty name stands for the key's default value, which the file writes as @ instead of a quoted
// name. The last text must stay a value and not be taken for a section header.
INSTANTIATE_TEST_SUITE_P(
    Texts, RegistryTextRoundTrip,
    ::testing::Values(TextCase{"plain", "/home/u/wavforge/"}, TextCase{"empty", ""}, TextCase{"quotes", "say \"hi\""},
                      TextCase{"backslashes", "C:\\Program Files\\Wavforge\\"},
                      TextCase{"escapes next to each other", "\\\"\\\\\"\""},
                      TextCase{"non-ASCII", "Grüße, 日本語, Ελληνικά"}, TextCase{"line breaks", "one\ntwo\r\nthree\n"},
                      TextCase{"", "the default value"}, TextCase{"name with \"quotes\" and \\", "x"},
                      TextCase{"looks like a key", "[HKEY_CURRENT_USER\\x]"}));

class RegistryNumberRoundTrip : public RegistryValues, public ::testing::WithParamInterface<int32_t> {};

TEST_P(RegistryNumberRoundTrip, ReadsBackAsSigned32Bits)
{
    settings()->writeInteger(QStringLiteral("number"), GetParam());
    EXPECT_EQ(settings()->readInteger(QStringLiteral("number")), GetParam());
}

// The negative numbers have the top bit set: -1 has the bits 0xffffffff and INT32_MIN has
// 0x80000000. A reader that took the digits for a positive signed number would fail on both.
INSTANTIATE_TEST_SUITE_P(Numbers, RegistryNumberRoundTrip,
                         ::testing::Values(0, 1, 128, 44100, -1, 0x7fffffff, INT32_MIN));

TEST_F(RegistryValues, KeysAndNamesMatchWhateverTheCaseAndKeepTheFirstSpelling)
{
    settings()->writeString(QStringLiteral("path"), QStringLiteral("first"));
    // A letter outside ASCII, so folding only A to Z would not be enough to find it again as
    // "äRGER".
    settings()->writeString(QStringLiteral("Ärger"), QStringLiteral("umlaut"));

    Registry other;
    // Opened with create set: if matching minded the case, this would quietly add a second key,
    // which the count of section headers at the end would show.
    ASSERT_TRUE(other.openKey(QStringLiteral("SOFTWARE\\lumiq\\WAVFORGE\\settings"), true));
    EXPECT_EQ(other.readString(QStringLiteral("Path")), QStringLiteral("first"));
    EXPECT_EQ(other.readString(QStringLiteral("äRGER")), QStringLiteral("umlaut"));
    other.writeString(QStringLiteral("PATH"), QStringLiteral("second"));

    EXPECT_EQ(settings()->readString(QStringLiteral("path")), QStringLiteral("second"));
    const QString file = QString::fromUtf8(fileContent(hivePath()));
    // Writing under another spelling replaces the value in place. A second entry would make the
    // count 2.
    EXPECT_EQ(file.count(QStringLiteral("path"), Qt::CaseInsensitive), 1);
    EXPECT_THAT(file.toStdString(), HasSubstr("[HKEY_CURRENT_USER\\Software\\Lumiq\\Wavforge\\Settings]\n"
                                              "\"path\"=\"second\"\n"));
    EXPECT_EQ(file.count(QStringLiteral("[HKEY_CURRENT_USER")), 1);
}

TEST_F(RegistryValues, OpenKeyWithoutCreateFindsOnlyExistingKeys)
{
    Registry registry;
    EXPECT_FALSE(registry.openKey(SettingsKey, false));
    EXPECT_FALSE(registry.hasCurrentKey());
    // A failed lookup must leave no trace on disk, not even an empty hive file.
    EXPECT_FALSE(QFile::exists(hivePath()));

    ASSERT_TRUE(registry.openKey(SettingsKey, true));
    EXPECT_TRUE(registry.hasCurrentKey());
    // Creating a key is enough to get its section into the file, before any value is written.
    EXPECT_THAT(fileContent(hivePath()).toStdString(),
                HasSubstr("\n[HKEY_CURRENT_USER\\Software\\Lumiq\\Wavforge\\Settings]\n"));

    Registry fresh;
    EXPECT_TRUE(fresh.openKey(SettingsKey, false));
    // A parent exists through its child, although the file has no section for it. The path must
    // match by whole segments, so "Software\Lumi" is not found, though it is the beginning of an
    // existing path. The empty path means the root.
    EXPECT_TRUE(fresh.keyExists(QStringLiteral("Software\\Lumiq")));
    EXPECT_TRUE(fresh.keyExists(QString()));
    EXPECT_FALSE(fresh.keyExists(QStringLiteral("Software\\Lumi")));
    EXPECT_FALSE(fresh.keyExists(QStringLiteral("Software\\Lumiq\\Wavforge\\Settings\\Deeper")));
}

TEST_F(RegistryValues, RefusesKeyPathsThatNoKeyCanHave)
{
    Registry registry;
    ASSERT_TRUE(registry.openKey(SettingsKey, true));
    // Empty segments in the middle, at the end and at the start, then line breaks, which would
    // split a section header over two lines of the file.
    for (const char *path : {"Software\\\\Lumiq", "Software\\", "\\Software", "Soft\nware", "Soft\rware"}) {
        SCOPED_TRACE(path);
        EXPECT_FALSE(registry.openKey(QString::fromUtf8(path), true));
        EXPECT_FALSE(registry.keyExists(QString::fromUtf8(path)));
    }
    // The refused calls must leave the key opened before them as the current one, so this value
    // lands in the settings key.
    registry.writeString(QStringLiteral("still"), QStringLiteral("here"));
    EXPECT_EQ(settings()->readString(QStringLiteral("still")), QStringLiteral("here"));
    // One bracket means one section: no refused path was written, in full or in part.
    EXPECT_EQ(QString::fromUtf8(fileContent(hivePath())).count(QLatin1Char('[')), 1);
}

TEST_F(RegistryValues, ValuesKeepTheirTypeAndWrongTypeReadsRaise)
{
    const auto registry = settings();
    registry->writeInteger(QStringLiteral("bps"), 128);
    registry->writeString(QStringLiteral("path"), QStringLiteral("/x/"));

    const auto reader = settings();
    EXPECT_THROW(reader->readString(QStringLiteral("bps")), RegistryError);
    EXPECT_THROW(reader->readInteger(QStringLiteral("path")), RegistryError);
    // A missing integer raises, while a missing string reads as empty. Callers that need to tell a
    // missing string from an empty one have to ask valueExists().
    EXPECT_THROW(reader->readInteger(QStringLiteral("absent")), RegistryError);
    EXPECT_EQ(reader->readString(QStringLiteral("absent")), QString());
    EXPECT_FALSE(reader->valueExists(QStringLiteral("absent")));
    EXPECT_TRUE(reader->valueExists(QStringLiteral("BPS")));

    // Writing replaces the type together with the value. The reader was opened before this write
    // and must still see it, so it may not answer from what it read earlier.
    registry->writeString(QStringLiteral("bps"), QStringLiteral("now text"));
    EXPECT_EQ(reader->readString(QStringLiteral("bps")), QStringLiteral("now text"));
    EXPECT_THROW(reader->readInteger(QStringLiteral("bps")), RegistryError);
}

TEST_F(RegistryValues, WrongTypeMessageNamesTheValue)
{
    settings()->writeInteger(QStringLiteral("bps"), 1);
    try {
        settings()->readString(QStringLiteral("bps"));
        // Reached only when the read did not throw.
        FAIL() << "no RegistryError";
    } catch (const RegistryError &error) {
        EXPECT_THAT(error.what(), HasSubstr("\"bps\""));
    }
}

TEST_F(RegistryValues, ClassesRootIsAHiveOfItsOwn)
{
    Registry classes(RegistryRoot::ClassesRoot);
    ASSERT_TRUE(classes.openKey(QStringLiteral(".htm"), true));
    // The empty name writes the key's default value, the line that begins with @ below.
    classes.writeString(QString(), QStringLiteral("htmlfile"));

    Registry user;
    // Both roots live in the same hive file, so keeping them apart depends on the root name in the
    // section header.
    EXPECT_FALSE(user.keyExists(QStringLiteral(".htm")));
    Registry reader(RegistryRoot::ClassesRoot);
    ASSERT_TRUE(reader.openKey(QStringLiteral(".HTM"), false));
    EXPECT_EQ(reader.readString(QString()), QStringLiteral("htmlfile"));
    EXPECT_THAT(fileContent(hivePath()).toStdString(), HasSubstr("[HKEY_CLASSES_ROOT\\.htm]\n@=\"htmlfile\"\n"));
}

TEST_F(RegistryValues, WithoutAnOpenKeyValuesBelongToTheRoot)
{
    Registry registry;
    registry.writeInteger(QStringLiteral("top"), 7);
    // With no key open, the section header is the bare root name.
    EXPECT_THAT(fileContent(hivePath()).toStdString(), HasSubstr("[HKEY_CURRENT_USER]\n\"top\"=dword:00000007\n"));

    ASSERT_TRUE(registry.openKey(SettingsKey, true));
    // Values are not inherited: one stored at the root is invisible from a key below it until
    // closeKey() goes back to the root.
    EXPECT_FALSE(registry.valueExists(QStringLiteral("top")));
    registry.closeKey();
    EXPECT_FALSE(registry.hasCurrentKey());
    EXPECT_EQ(registry.readInteger(QStringLiteral("top")), 7);
}
