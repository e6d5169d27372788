// The hive file itself: what it accepts, what it keeps, where it lives, and
// how writers share it.
#include "Registry.h"
#include "TemporaryHive.h"

#include <QFileInfo>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <exception>
#include <thread>
#include <variant>

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

using platform::Registry;
using platform::RegistryError;
using ::testing::HasSubstr;

namespace {

// Ends with the blank line that precedes the first key. The tests also compare rewritten hives
// with it byte for byte, so it is both input and expected output.
const QByteArray Header = "Windows Registry Editor Version 5.00\n\n";
// Keys are opened without the root's name; in the file the same key stands below
// HKEY_CURRENT_USER.
const QString LumiqKey = QStringLiteral("Software\\Lumiq");

// Test names from the cases' labels.
const auto nameFromLabel = [](const auto &info) {
    // The generic parameter lets both case types share this, as each has a label. Characters that
    // GoogleTest does not allow in names become underscores, so "no header" turns into
    // "no_header".
    std::string name = info.param.label;
    std::ranges::replace_if(
        name, [](char c) { return !std::isalnum(static_cast<unsigned char>(c)); }, '_');
    return name;
};

}  // namespace

using RegistryFile = TemporaryHive;

// Hand-written hives that must read; each holds the value "a" below Software\Lumiq.
struct ReadableCase {
    const char *label;
    QByteArray content;
    // The type held here also chooses the call under test: a QString is read with readString, an
    // int32_t with readInteger.
    std::variant<QString, int32_t> expected;
};

class RegistryReadableFile : public TemporaryHive, public ::testing::WithParamInterface<ReadableCase> {};

TEST_P(RegistryReadableFile, ReadsTheValue)
{
    setFileContent(hivePath(), GetParam().content);
    Registry registry;
    ASSERT_TRUE(registry.openKey(LumiqKey, false));
    if (const auto *text = std::get_if<QString>(&GetParam().expected))
        EXPECT_EQ(registry.readString(QStringLiteral("a")), *text);
    else
        EXPECT_EQ(registry.readInteger(QStringLiteral("a")), std::get<int32_t>(GetParam().expected));
}

// A dword is read as a signed 32-bit number in hexadecimal: 0000007b is 123, FF is 255 without its
// leading zeros, and fffffffe is -2. Names ignore case, so a key listed twice is one key with the
// values of both places, and "A" replaces the earlier "a".
INSTANTIATE_TEST_SUITE_P(
    Forms, RegistryReadableFile,
    ::testing::Values(
        ReadableCase{"crlf",
                     "Windows Registry Editor Version 5.00\r\n\r\n[HKEY_CURRENT_USER\\Software\\Lumiq]\r\n"
                     "\"a\"=\"x\"\r\n",
                     QStringLiteral("x")},
        ReadableCase{"bom", "\xEF\xBB\xBF" + Header + "[HKEY_CURRENT_USER\\Software\\Lumiq]\n\"a\"=\"x\"\n",
                     QStringLiteral("x")},
        ReadableCase{"no final line end", Header + "[HKEY_CURRENT_USER\\Software\\Lumiq]\n\"a\"=dword:0000007b", 123},
        ReadableCase{"short upper-case dword", Header + "[HKEY_CURRENT_USER\\Software\\Lumiq]\n\"a\"=DWORD:FF\n", 255},
        ReadableCase{"negative dword", Header + "[HKEY_CURRENT_USER\\Software\\Lumiq]\n\"a\"=dword:fffffffe\n", -2},
        ReadableCase{"key repeated in another case",
                     Header
                         + "[HKEY_CURRENT_USER\\Software\\Lumiq]\n\"b\"=\"y\"\n\n"
                           "[hkey_current_user\\SOFTWARE\\lumiq]\n\"a\"=\"x\"\n",
                     QStringLiteral("x")},
        ReadableCase{"later line wins", Header + "[HKEY_CURRENT_USER\\Software\\Lumiq]\n\"a\"=\"old\"\n\"A\"=\"new\"\n",
                     QStringLiteral("new")},
        ReadableCase{"blank lines with spaces", Header + "  \n[HKEY_CURRENT_USER\\Software\\Lumiq]\n\t\n\"a\"=\"x\"\n",
                     QStringLiteral("x")}),
    nameFromLabel);

// Hives that cannot be read; each would hold the value "a" below Software\Lumiq.
struct BrokenCase {
    const char *label;
    QByteArray content;
};

class RegistryBrokenFile : public TemporaryHive, public ::testing::WithParamInterface<BrokenCase> {};

TEST_P(RegistryBrokenFile, ReadsAsEmptyAndIsKeptAsideOnTheFirstWrite)
{
    setFileContent(hivePath(), GetParam().content);
    Registry registry;
    // A broken hive raises nothing here; it looks like one without any keys.
    EXPECT_FALSE(registry.openKey(LumiqKey, false));
    EXPECT_FALSE(registry.keyExists(QStringLiteral("Software")));
    EXPECT_EQ(fileContent(hivePath()), GetParam().content) << "reading changed the file";

    // The file may be replaced only from here on, when something is to be stored.
    ASSERT_TRUE(registry.openKey(QStringLiteral("Software\\New"), true));
    registry.writeString(QStringLiteral("b"), QStringLiteral("y"));

    // The old bytes must be complete in the .bad file, and the new hive must hold nothing but the
    // new key and value.
    EXPECT_EQ(fileContent(hivePath() + QStringLiteral(".bad")), GetParam().content);
    EXPECT_EQ(fileContent(hivePath()), Header + "[HKEY_CURRENT_USER\\Software\\New]\n\"b\"=\"y\"\n\n");
}

// A single bad line spoils the whole file: in "garbage line" a well-formed value comes first and
// is not read either. Some rows, such as the comment and the deletions, are valid in files for the
// Windows registry editor but are not accepted in a hive.
INSTANTIATE_TEST_SUITE_P(
    Forms, RegistryBrokenFile,
    ::testing::Values(
        BrokenCase{"no header", "[HKEY_CURRENT_USER\\Software\\Lumiq]\n\"a\"=\"x\"\n"},
        BrokenCase{"other header", "REGEDIT4\n\n[HKEY_CURRENT_USER\\Software\\Lumiq]\n\"a\"=\"x\"\n"},
        BrokenCase{"only blanks", " \n\n"},
        BrokenCase{"unterminated key", Header + "[HKEY_CURRENT_USER\\Software\\Lumiq\n\"a\"=\"x\"\n"},
        BrokenCase{"garbage line", Header + "[HKEY_CURRENT_USER\\Software\\Lumiq]\n\"a\"=\"x\"\nnot a value\n"},
        BrokenCase{"comment line", Header + "; comment\n[HKEY_CURRENT_USER\\Software\\Lumiq]\n\"a\"=\"x\"\n"},
        BrokenCase{"value before any key", Header + "\"a\"=\"x\"\n[HKEY_CURRENT_USER\\Software\\Lumiq]\n"},
        BrokenCase{"unterminated text", Header + "[HKEY_CURRENT_USER\\Software\\Lumiq]\n\"a\"=\"x\n"},
        BrokenCase{"unknown escape", Header + "[HKEY_CURRENT_USER\\Software\\Lumiq]\n\"a\"=\"x\\n\"\n"},
        BrokenCase{"text after a text", Header + "[HKEY_CURRENT_USER\\Software\\Lumiq]\n\"a\"=\"x\" y\n"},
        BrokenCase{"name without value", Header + "[HKEY_CURRENT_USER\\Software\\Lumiq]\n\"a\"\n"},
        BrokenCase{"dword too long", Header + "[HKEY_CURRENT_USER\\Software\\Lumiq]\n\"a\"=dword:123456789\n"},
        BrokenCase{"dword not hexadecimal", Header + "[HKEY_CURRENT_USER\\Software\\Lumiq]\n\"a\"=dword:12g4\n"},
        BrokenCase{"dword with a prefix", Header + "[HKEY_CURRENT_USER\\Software\\Lumiq]\n\"a\"=dword:0x12\n"},
        BrokenCase{"deletion", Header + "[HKEY_CURRENT_USER\\Software\\Lumiq]\n\"a\"=-\n"},
        BrokenCase{"key deletion", Header + "[-HKEY_CURRENT_USER\\Software\\Lumiq]\n"},
        BrokenCase{"other root", Header + "[HKEY_LOCAL_MACHINE\\Software\\Lumiq]\n\"a\"=\"x\"\n"},
        BrokenCase{"empty key part", Header + "[HKEY_CURRENT_USER\\Software\\\\Lumiq]\n\"a\"=\"x\"\n"},
        BrokenCase{"continued past the end", Header + "[HKEY_CURRENT_USER\\Software\\Lumiq]\n\"a\"=hex:01,\\\n"},
        BrokenCase{"not UTF-8", Header + "[HKEY_CURRENT_USER\\Software\\Lumiq]\n\"a\"=\"\xff\"\n"}),
    nameFromLabel);

TEST_F(RegistryFile, UnknownValueTypesSurviveARewriteAndReadAsWrongType)
{
    // The value "expand" runs over two lines. Its backslash, line break and indentation must come
    // back exactly as they stand here.
    const QByteArray key = "[HKEY_CURRENT_USER\\Software\\Lumiq]\n"
                           "\"bin\"=hex:01,02,ff\n"
                           "\"expand\"=hex(2):25,00,50,00,\\\n"
                           "  41,00,00,00\n"
                           "\"multi\"=hex(7):61,00,00,00,00,00\n"
                           "\"wide\"=qword:0000000000000001\n";
    setFileContent(hivePath(), Header + key);

    Registry registry;
    ASSERT_TRUE(registry.openKey(LumiqKey, false));
    registry.writeInteger(QStringLiteral("new"), 1);

    // The new value goes behind the existing ones, whose order and spelling do not change.
    EXPECT_EQ(fileContent(hivePath()), Header + key + "\"new\"=dword:00000001\n\n");
    // Such values do exist, so asking for them as text or number raises an error instead of
    // passing for a missing value.
    for (const char *name : {"bin", "expand", "multi", "wide"}) {
        SCOPED_TRACE(name);
        EXPECT_TRUE(registry.valueExists(QString::fromUtf8(name)));
        EXPECT_THROW(registry.readString(QString::fromUtf8(name)), RegistryError);
        EXPECT_THROW(registry.readInteger(QString::fromUtf8(name)), RegistryError);
    }
}

// Carriage returns before a line feed all belong to the line end, so a value of
// unknown type reads back after a rewrite as it read before it.
TEST_F(RegistryFile, AValueEndingInCarriageReturnsSurvivesRewritesUnchanged)
{
    // The value's line ends in two carriage returns and a line feed. If only one return were taken
    // off, the other would become part of the value.
    setFileContent(hivePath(), Header + "[HKEY_CURRENT_USER\\Software\\Lumiq]\r\n\"v\"=hex:01\r\r\n");
    Registry registry;
    ASSERT_TRUE(registry.openKey(LumiqKey, false));
    registry.writeInteger(QStringLiteral("a"), 1);
    const QByteArray once = fileContent(hivePath());
    // Writing the same number again changes nothing in content, so a difference from the first
    // rewrite could come only from reading the file back differently.
    registry.writeInteger(QStringLiteral("a"), 1);

    EXPECT_EQ(once, Header + "[HKEY_CURRENT_USER\\Software\\Lumiq]\n\"v\"=hex:01\n\"a\"=dword:00000001\n\n");
    EXPECT_EQ(fileContent(hivePath()), once);
}

// What a writer killed between writing and renaming leaves is gone after the
// next write; other files beside the hive stay.
TEST_F(RegistryFile, TheNextWriterRemovesTheTemporaryFilesOfKilledOnes)
{
    // What goes has a leading dot, the name of the hive or its .bad file, and a suffix of six
    // characters. The names to keep each miss that pattern: "toolong" has seven characters, and
    // registry.reg.a1B2c3 lacks the dot in front.
    const QStringList left = {QStringLiteral(".registry.reg.a1B2c3"), QStringLiteral(".registry.reg.bad.Zz9yX8")};
    const QStringList kept = {QStringLiteral("registry.reg.backup"), QStringLiteral(".registry.reg.toolong"),
                              QStringLiteral("registry.reg.bad"), QStringLiteral("registry.reg.a1B2c3")};
    for (const QString &name : left + kept)
        setFileContent(path(name), "x");

    Registry registry;
    // No key has been opened, so the value is stored without one; the last check reads it the same
    // way through a new Registry.
    registry.writeInteger(QStringLiteral("a"), 1);

    for (const QString &name : left)
        EXPECT_FALSE(QFile::exists(path(name))) << name.toStdString();
    for (const QString &name : kept)
        EXPECT_TRUE(QFile::exists(path(name))) << name.toStdString();
    EXPECT_EQ(Registry().readInteger(QStringLiteral("a")), 1);
}

TEST_F(RegistryFile, UnreadableHiveRaisesOnReadsAndDoesNotOpenKeys)
{
    // A folder in the hive's place cannot be read as a file whatever rights the user has, so the
    // test does not depend on permissions. Unlike a broken hive, this must not pass for an empty
    // one.
    ASSERT_TRUE(QDir().mkdir(hivePath()));
    Registry registry;
    EXPECT_THROW(registry.valueExists(QStringLiteral("a")), RegistryError);
    EXPECT_THROW(registry.keyExists(LumiqKey), RegistryError);
    // Opening a key reports the failure through its result, while the two queries above raise.
    EXPECT_FALSE(registry.openKey(LumiqKey, true));
}

TEST_F(RegistryFile, FailedWriteRaisesNamingTheFolder)
{
    // No file can be created below a plain file, not even by root, so the write is sure to fail.
    const QString notAFolder = path(QStringLiteral("plain-file"));
    setFileContent(notAFolder, "x");
    const ScopedEnvironment registryPath("WAVFORGE_REGISTRY", QFile::encodeName(notAFolder + "/registry.reg"));

    Registry registry;
    EXPECT_FALSE(registry.openKey(LumiqKey, true));
    // Caught by hand instead of with EXPECT_THROW, because the message is checked: it must name
    // the folder and give the system's reason, here in its English wording.
    try {
        registry.writeString(QStringLiteral("a"), QStringLiteral("x"));
        FAIL() << "no RegistryError";
    } catch (const RegistryError &error) {
        EXPECT_THAT(error.what(), HasSubstr(notAFolder.toStdString()));
        EXPECT_THAT(error.what(), HasSubstr("Not a directory"));
    }
}

TEST_F(RegistryFile, WriteCreatesMissingFoldersPrivateToTheUser)
{
    const QString configHome = path(QStringLiteral("config"));
    // Unset for this test, as this variable would win over XDG_CONFIG_HOME and the default folders
    // would not be used.
    const ScopedEnvironment registryPath("WAVFORGE_REGISTRY", std::nullopt);
    const ScopedEnvironment xdg("XDG_CONFIG_HOME", QFile::encodeName(configHome));

    Registry registry;
    ASSERT_TRUE(registry.openKey(LumiqKey, true));
    // Nothing has been written yet but the key, so creating a key alone must already store the
    // hive.
    ASSERT_TRUE(QFile::exists(configHome + "/wavforge/registry.reg"));
    // Both levels were missing, so both must be created with access for the owner alone.
    for (const QString &folder : {configHome, configHome + "/wavforge"}) {
        struct stat info {};
        ASSERT_EQ(::stat(QFile::encodeName(folder).constData(), &info), 0);
        // The mask drops the file type, which st_mode holds together with the permissions.
        EXPECT_EQ(info.st_mode & 0777, 0700u) << folder.toStdString();
    }
}

// For the two optional variables, nullopt means not set and an empty array means set to nothing;
// the rows expect the same result for both.
struct LocationCase {
    std::optional<QByteArray> registry;
    std::optional<QByteArray> configHome;
    QByteArray home;
    QString expected;
};

class RegistryLocation : public ::testing::TestWithParam<LocationCase> {};

TEST_P(RegistryLocation, FollowsTheEnvironment)
{
    const ScopedEnvironment registry("WAVFORGE_REGISTRY", GetParam().registry);
    const ScopedEnvironment configHome("XDG_CONFIG_HOME", GetParam().configHome);
    const ScopedEnvironment home("HOME", GetParam().home);
    EXPECT_EQ(Registry::hivePath(), GetParam().expected);
}

// WAVFORGE_REGISTRY names the file itself and comes first, then XDG_CONFIG_HOME, then .config in
// the home folder. A relative XDG_CONFIG_HOME is ignored, as the XDG base directory rules ask.
INSTANTIATE_TEST_SUITE_P(
    Environments, RegistryLocation,
    ::testing::Values(
        LocationCase{"/r/hive.reg", "/x", "/h", QStringLiteral("/r/hive.reg")},
        LocationCase{std::nullopt, "/x", "/h", QStringLiteral("/x/wavforge/registry.reg")},
        LocationCase{"", "/x", "/h", QStringLiteral("/x/wavforge/registry.reg")},
        LocationCase{std::nullopt, std::nullopt, "/h", QStringLiteral("/h/.config/wavforge/registry.reg")},
        LocationCase{std::nullopt, "", "/h", QStringLiteral("/h/.config/wavforge/registry.reg")},
        LocationCase{std::nullopt, "relative", "/h", QStringLiteral("/h/.config/wavforge/registry.reg")}));

// Two writers each store this many distinct values at the same time.
constexpr int ValuesPerWriter = 200;

// Runs in threads and in forked children, so it reports failure by throwing: the thread test
// passes the exception on to the main thread, and a child turns it into its exit status.
void writeValues(const QString &prefix)
{
    Registry registry;
    if (!registry.openKey(QStringLiteral("Software\\Merge"), true))
        throw RegistryError("cannot open the key");
    for (int i = 0; i < ValuesPerWriter; ++i)
        registry.writeInteger(prefix + QString::number(i), i);
}

// Reads through a new Registry after both writers have ended. With two prefixes it looks for 400
// values; a writer that saved an outdated copy of the hive would have wiped out some of the
// other's. The assertion stops at the first missing value instead of reporting hundreds.
void expectAllValues(const QStringList &prefixes)
{
    Registry registry;
    ASSERT_TRUE(registry.openKey(QStringLiteral("Software\\Merge"), false));
    for (const QString &prefix : prefixes) {
        for (int i = 0; i < ValuesPerWriter; ++i) {
            ASSERT_TRUE(registry.valueExists(prefix + QString::number(i)))
                << (prefix + QString::number(i)).toStdString();
            EXPECT_EQ(registry.readInteger(prefix + QString::number(i)), i);
        }
    }
}

TEST_F(RegistryFile, WritersInTwoThreadsKeepEachOthersValues)
{
    // An exception that leaves a thread's function ends the whole program, so each thread stores
    // its own in a separate slot, which needs no lock.
    std::exception_ptr failures[2];
    std::thread writers[2];
    const QStringList prefixes{QStringLiteral("thread-a-"), QStringLiteral("thread-b-")};
    for (int w = 0; w < 2; ++w) {
        // The index is captured by value because the loop changes it while the thread runs. The
        // rest is captured by reference and outlives the threads, which are joined below.
        writers[w] = std::thread([&, w] {
            try {
                writeValues(prefixes[w]);
            } catch (...) {
                failures[w] = std::current_exception();
            }
        });
    }
    // Both are joined before anything is rethrown, since destroying a thread that is still
    // joinable terminates the program.
    for (auto &writer : writers)
        writer.join();
    for (const auto &failure : failures)
        if (failure)
            std::rethrow_exception(failure);
    expectAllValues(prefixes);
}

TEST_F(RegistryFile, WritersInTwoProcessesKeepEachOthersValues)
{
    const QStringList prefixes{QStringLiteral("process-a-"), QStringLiteral("process-b-")};
    pid_t children[2];
    for (int w = 0; w < 2; ++w) {
        // The child inherits the environment and so writes to the same hive as its sibling.
        // Separate processes share no memory, so a lock held only inside one process would not
        // pass this test.
        children[w] = ::fork();
        ASSERT_GE(children[w], 0);
        // The child must not return into GoogleTest, or it would run the remaining tests a second
        // time. Leaving through _exit also skips destructors and exit handlers, so it cleans up
        // nothing that the parent and the other child still use.
        if (children[w] == 0) {
            int status = 0;
            try {
                writeValues(prefixes[w]);
            } catch (const std::exception &error) {
                // stderr is unbuffered, so the message gets out although _exit flushes nothing.
                std::fprintf(stderr, "writer %d: %s\n", w, error.what());
                status = 1;
            }
            ::_exit(status);
        }
    }
    for (const pid_t child : children) {
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        // A child killed by a signal has no exit status, so a normal end is checked first.
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    }
    expectAllValues(prefixes);
}
