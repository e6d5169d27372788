/*
 * Runs TpvlUrl against a temporary registry hive and small recording programs in place of a
 * browser, so a test can compare the exact arguments that a launch passed on. The usual path is to
 * register an open command for HTML, set the address and show command, open, and wait for the
 * records of the started program. The fixture counts its launches and the records pile up across
 * them, so a launch that should be counted has to go through the fixture's helper. Other tests
 * cover the show codes, the length limit of a registry read, and the split between failures that
 * stay silent and failures that throw.
 */
#include "pvlUrl.h"

#include "ClassRegistry.h"
#include "HtmlOpenCommand.h"
#include "QtPrinters.h"
#include "RecordingProgram.h"
#include "TemporaryDesktop.h"
#include "TemporaryHive.h"

#include <QMetaEnum>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>

using platform::Registry;
using platform::RegistryRoot;
using ::testing::ElementsAre;
using ::testing::SizeIs;

namespace {

// The variable gives the call a place to run during static initialization, before any test starts.
// GoogleTest owns the environment from then on, so nothing here deletes it.
const auto *const desktop = ::testing::AddGlobalTestEnvironment(new DesktopWithoutBrowser);

// A shell would cut this address at the &, so its arrival in one piece shows that it is passed on
// literally.
const QString Address = QStringLiteral("http://example.org/page?a=1&b=2");

// A command of `total` UTF-8 bytes: the program and one padding argument.
QString commandOfBytes(const QString &program, qsizetype total)
{
    // The length is counted in UTF-8 bytes because the limit under test is in bytes. For a program
    // path of 40 bytes and a total of 259, the padding is 259 - 40 - 1 = 218 letters, the 1 being
    // the blank. The total must leave room for at least one letter.
    return program + QLatin1Char(' ') + QString(total - program.toUtf8().size() - 1, QLatin1Char('x'));
}

class UrlLauncher : public TemporaryHive {
protected:
    // {p}: a recording browser; {s}: the same at a path with blanks.
    QString filled(QString text) const
    {
        return text.replace(QStringLiteral("{p}"), browser_.path()).replace(QStringLiteral("{s}"), spaced_.path());
    }
    void registerBrowser(const QString &command) const { registerHtmlOpenCommand(filled(command)); }
    // What the browser started by an open of `url` received.
    std::vector<QStringList> openAndRecord(const QString &url, TpvlUrl::TUrlShowCmd show = TpvlUrl::ssShowDefault)
    {
        url_.SetUrl(url);
        url_.SetUrlShowCommand(show);
        url_.OpenInBrowser();
        // The count is cumulative: the second open waits for two records and gets both back, not
        // just the newest. A stray launch therefore shows up as a wrong or extra record.
        return browser_.waitForRecords(++opened_);
    }

    QObject owner_;
    // Declared after owner_, so it is destroyed first and has left its parent before the parent
    // deletes its children.
    TpvlUrl url_{&owner_};
    RecordingProgram browser_{path(QStringLiteral("bin/browser")), path(QStringLiteral("records"))};
    // Blanks occur in both the folder and the file name. It writes to the same records folder as
    // browser_, which is why waiting on browser_ also sees launches of this program.
    RecordingProgram spaced_{path(QStringLiteral("dir with blank/the browser")), path(QStringLiteral("records"))};
    size_t opened_ = 0;
};

TEST_F(UrlLauncher, StartsAsAComponentOfItsOwnerWithTheDefaultShowCommandAndNoAddress)
{
    EXPECT_EQ(url_.parent(), &owner_);
    // Read through the meta-object by property name, so the test also fails if a property is
    // renamed or no longer declared.
    EXPECT_EQ(url_.property("UrlShowCommand").value<TpvlUrl::TUrlShowCmd>(), TpvlUrl::ssShowDefault);
    EXPECT_EQ(url_.property("Url").toString(), QString());
    url_.setProperty("Url", Address);
    // The enumerator is given as text; the meta-object turns the name into the value.
    url_.setProperty("UrlShowCommand", QStringLiteral("ssShowNA"));
    EXPECT_EQ(url_.Url(), Address);
    EXPECT_EQ(url_.UrlShowCommand(), TpvlUrl::ssShowNA);
}

TEST_F(UrlLauncher, EachShowCommandHasItsOrdinalAndShowWindowCode)
{
    // The ordinal is the position in the enum, the code is what ShowWindow takes, and the two
    // mostly differ: ssShow is 4 but yields 5. Two enumerators share code 3, so a code can't be
    // turned back into its enumerator.
    const struct {
        const char *name;
        int ordinal;
        int code;
    } table[] = {{"ssHide", 0, 0},
                 {"ssMaximize", 1, 3},
                 {"ssMinimize", 2, 6},
                 {"ssRestore", 3, 9},
                 {"ssShow", 4, 5},
                 {"ssShowDefault", 5, 10},
                 {"ssShowMaximized", 6, 3},
                 {"ssShowMinimized", 7, 2},
                 {"ssShowMinNoActivate", 8, 7},
                 {"ssShowNA", 9, 8},
                 {"ssShowNoActivate", 10, 4},
                 {"ssShowNormal", 11, 1}};
    const QMetaEnum names = QMetaEnum::fromType<TpvlUrl::TUrlShowCmd>();
    // Makes an enumerator added without a row here fail the test.
    ASSERT_EQ(names.keyCount(), static_cast<int>(std::size(table)));
    for (const auto &row : table) {
        EXPECT_EQ(names.keyToValue(row.name), row.ordinal) << row.name;
        EXPECT_EQ(TpvlUrl::ShowWindowCode(static_cast<TpvlUrl::TUrlShowCmd>(row.ordinal)), row.code) << row.name;
    }
}

struct LaunchCase {
    const char *what;
    const char *command;  // as registered; {p} and {s} as in filled()
    QString url;
    QStringList received;
};

// GoogleTest finds this by the argument's type, so it has to stay in the same namespace as
// LaunchCase. It makes a failure show the case's label.
void PrintTo(const LaunchCase &c, std::ostream *out)
{
    *out << c.what;
}

class UrlLaunch : public UrlLauncher, public ::testing::WithParamInterface<LaunchCase> {};

TEST_P(UrlLaunch, TheBrowserReceivesTheCommandLineBuiltFromTheRegisteredCommand)
{
    registerBrowser(QString::fromUtf8(GetParam().command));
    // One list inside ElementsAre means exactly one launch, with exactly these arguments.
    EXPECT_THAT(openAndRecord(GetParam().url), ElementsAre(GetParam().received));
}

const QString Mail = QStringLiteral("mailto:support@example.org");

// Without a placeholder the address becomes the last argument. With one, whatever follows it is
// dropped, and a quoted placeholder wins over an earlier bare one, which then stays as the literal
// text --first=%1. The quotes around the placeholder don't protect the address: "a b  c" at its
// end splits into three arguments, while quotes inside the address do group and are themselves
// removed. An empty address yields no argument at all, not an empty one.
INSTANTIATE_TEST_SUITE_P(
    Commands, UrlLaunch,
    ::testing::Values(
        LaunchCase{"no placeholder", "{p} -new-window", Address, {"-new-window", Address}},
        LaunchCase{"quoted placeholder", "{p} -osint -url \"%1\"", Address, {"-osint", "-url", Address}},
        LaunchCase{"arguments after the quoted placeholder", "{p} \"%1\" --after more", Address, {Address}},
        LaunchCase{"arguments after the bare placeholder", "{p} %1 --after", Address, {Address}},
        LaunchCase{"bare before quoted", "{p} --first=%1 \"%1\" --after", Address, {"--first=%1", Address}},
        LaunchCase{"quoted placeholder glued", "{p} -url=\"%1\"", Address, {"-url=", Address}},
        LaunchCase{
            "blanks in the address", "{p} \"%1\"", "http://example.org/a b  c", {"http://example.org/a", "b", "c"}},
        LaunchCase{
            "quotes in the address", "{p} \"%1\"", "http://example.org/?q=\"a b\"", {"http://example.org/?q=a b"}},
        LaunchCase{"empty address", "{p} \"%1\"", "", {}}, LaunchCase{"mail link", "{p} \"%1\"", Mail, {Mail}},
        LaunchCase{"program path with blanks in quotes", "\"{s}\" \"%1\"", Address, {Address}}));

TEST_F(UrlLauncher, MaximizeAndShowMaximizedStartTheBrowserAlike)
{
    EXPECT_EQ(TpvlUrl::ShowWindowCode(TpvlUrl::ssMaximize), TpvlUrl::ShowWindowCode(TpvlUrl::ssShowMaximized));
    registerBrowser(QStringLiteral("{p} \"%1\""));
    // The result isn't needed, but the call waits for the first record before the second launch
    // starts.
    openAndRecord(QStringLiteral("first"), TpvlUrl::ssMaximize);
    const std::vector<QStringList> both = openAndRecord(QStringLiteral("first"), TpvlUrl::ssShowMaximized);
    EXPECT_THAT(both, ElementsAre(QStringList{"first"}, QStringList{"first"}));
}

TEST_F(UrlLauncher, ReadKeyDefaultTakesAtMost259BytesAndLeavesTheValueAloneOnFailure)
{
    const struct {
        QString stored;
        int32_t status;
    } table[] = {{QString(259, QLatin1Char('a')), 0},
                 {QString(260, QLatin1Char('a')), platform::ErrorMoreData},
                 {QString(258, QLatin1Char('a')) + QChar(0xE9), platform::ErrorMoreData},  // 260 bytes
                 {QString(300, QLatin1Char('a')), platform::ErrorMoreData},
                 {QString::fromUtf8("up to\0here", 10), 0},
                 {QString(5, QLatin1Char('a')) + QChar(0) + QString(260, QLatin1Char('b')), platform::ErrorMoreData}};
    for (const auto &row : table) {
        storeClassesDefault(QStringLiteral("Key"), row.stored);
        QString value = QStringLiteral("before");
        EXPECT_EQ(TpvlUrl::ReadKeyDefault(RegistryRoot::ClassesRoot, QStringLiteral("Key"), value), row.status);
        // A stored value is cut at its first null character, so "up to\0here" reads as "up to".
        // The length check still covers the whole stored value: the last row fails although only 5
        // letters precede its null.
        EXPECT_EQ(value, row.status == 0 ? row.stored.section(QChar(0), 0, 0) : QStringLiteral("before"));
    }
    QString value = QStringLiteral("before");
    EXPECT_EQ(TpvlUrl::ReadKeyDefault(RegistryRoot::ClassesRoot, QStringLiteral("Missing"), value),
              platform::ErrorFileNotFound);
    EXPECT_EQ(value, QStringLiteral("before"));
}

struct LookupFailure {
    const char *what;
    // The browser's path exists only once the fixture is built, long after the parameters are
    // created, so each case receives it as an argument.
    std::function<void(const QString &browser)> store;
};

void PrintTo(const LookupFailure &c, std::ostream *out)
{
    *out << c.what;
}

class UrlLookupFailure : public UrlLauncher, public ::testing::WithParamInterface<LookupFailure> {};

TEST_P(UrlLookupFailure, StartsNothingAndReportsNothing)
{
    GetParam().store(browser_.path());
    url_.SetUrl(QStringLiteral("failed"));
    EXPECT_NO_THROW(url_.OpenInBrowser());
    // A launch that works afterwards must be the only one.
    const QString longest = commandOfBytes(browser_.path(), 259);
    registerHtmlOpenCommand(longest);
    // The command has no placeholder, so the browser gets the padding and then the address. A
    // launch by the earlier open would have left a record with "failed".
    EXPECT_THAT(openAndRecord(QStringLiteral("works")), ElementsAre(QStringList{longest.section(' ', -1), "works"}));
}

INSTANTIATE_TEST_SUITE_P(
    Lookups, UrlLookupFailure,
    ::testing::Values(LookupFailure{"nothing registered", [](const QString &) {}},
                      LookupFailure{"a type without open command",
                                    [](const QString &) {
                                        // The type is found and its open key exists, but no
                                        // command is stored below it, so only the last step of the
                                        // lookup fails.
                                        storeClassesDefault(QStringLiteral(".htm"), testDocumentType);
                                        storeClassesDefault(testDocumentType + QStringLiteral("\\shell\\open"),
                                                            QStringLiteral("x"));
                                    }},
                      LookupFailure{".htm without a type",
                                    [](const QString &) { storeClassesDefault(QStringLiteral(".htm"), std::nullopt); }},
                      LookupFailure{"a command of 260 bytes", [](const QString &browser) {
                                        // One byte over the limit; the test body then uses 259
                                        // bytes, so both sides of the boundary are covered.
                                        registerHtmlOpenCommand(commandOfBytes(browser, 260));
                                    }}));

TEST_F(UrlLauncher, AProgramThatCannotStartIsReportedAndChangesNothing)
{
    // A file created this way has no execute permission, so it exists but can't be started.
    QFile plain(path(QStringLiteral("not executable")));
    ASSERT_TRUE(plain.open(QIODevice::WriteOnly));
    plain.close();
    // Here the lookup succeeds and the start fails, which throws, unlike a failed lookup. The
    // empty string counts as a registered command and belongs to this group.
    for (const QString &command : {path(QStringLiteral("missing")) + QStringLiteral(" \"%1\""),
                                   QLatin1Char('"') + plain.fileName() + QStringLiteral("\" \"%1\""), QString()}) {
        registerHtmlOpenCommand(command);
        url_.SetUrl(Address);
        url_.SetUrlShowCommand(TpvlUrl::ssShowNormal);
        try {
            url_.OpenInBrowser();
            ADD_FAILURE() << "no error for " << command.toStdString();
        } catch (const std::runtime_error &error) {
            EXPECT_STREQ(error.what(), "Couldn't launch default browser");
        }
        EXPECT_EQ(url_.Url(), Address);
        EXPECT_EQ(url_.UrlShowCommand(), TpvlUrl::ssShowNormal);
    }
}

}  // namespace
