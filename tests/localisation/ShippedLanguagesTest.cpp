// Every shipped language file, as the build put it into the program folder:
// valid UTF-8, and its section "Translations" defines each of the main
// window's 27 keys once with a text, and no other key.

#include "MainWindowCaptions.h"

#include <QDir>
#include <QFile>
#include <QStringDecoder>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <utility>

namespace {

// The keys of the main window's Language1 with the captions they replace.
const std::vector<std::pair<QString, QString>> mainWindowCaptions = [] {
    // Keeps the table's order, which the comparison with English.lng relies on.
    std::vector<std::pair<QString, QString>> captions;
    for (const MainWindowCaption &caption : mainWindowCaptionTable)
        captions.emplace_back(QString::fromUtf8(caption.key), QString::fromUtf8(caption.original));
    return captions;
}();

// Each name serves both as a test parameter and, with ".lng" added, as a file name. A language
// added here needs its file in the program folder, and the reverse.
const QStringList shippedLanguages = {
    "English", "German",  "French",    "Spanish", "Italian",  "Portuguese",          "Dutch",
    "Polish",  "Russian", "Ukrainian", "Czech",   "Japanese", "Chinese (Simplified)"};

// An empty fault means the file was read to its end; otherwise no translations are returned with
// it.
struct Entries {
    // A list rather than a map, so that a key defined twice stays visible to the tests.
    std::vector<std::pair<QString, QString>> translations;  // in file order
    std::string fault;
};

// The key and text lines of section "Translations", decoded strictly.
Entries readTranslations(const QString &fileName)
{
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly))
        return {{}, "cannot be read"};
    // Stateless makes a character cut off at the end of the file an error, where a stateful
    // decoder would wait for more bytes.
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    const QString text = utf8.decode(file.readAll());
    if (utf8.hasError())
        return {{}, "is not valid UTF-8"};
    Entries entries;
    bool inSection = false;
    for (const QString &raw : text.split(u'\n')) {
        // Trimming also removes the '\r' left by CRLF line ends.
        const QString line = raw.trimmed();
        if (line.startsWith(u'[')) {
            // Any other section header ends the section, so lines with the same keys elsewhere are
            // not counted.
            inSection = line.compare(QStringLiteral("[Translations]"), Qt::CaseInsensitive) == 0;
            continue;
        }
        const qsizetype equals = line.indexOf(u'=');
        if (!inSection || line.isEmpty() || line.startsWith(u';'))
            continue;
        if (equals < 0)
            return {{}, "has a line without '=': " + line.toStdString()};
        // Splits at the first '=' only: "key = a=b" gives "key" and "a=b".
        entries.translations.emplace_back(line.left(equals).trimmed(), line.mid(equals + 1).trimmed());
    }
    return entries;
}

class ShippedLanguagesTest : public ::testing::TestWithParam<QString> {
protected:
    static QString fileName(const QString &language)
    {
        return QDir(QStringLiteral(WAVFORGE_PROGRAM_FOLDER)).filePath(language + QStringLiteral(".lng"));
    }
};

TEST_P(ShippedLanguagesTest, DefinesEveryKeyOnceWithATextAndNoOther)
{
    const Entries entries = readTranslations(fileName(GetParam()));
    ASSERT_EQ(entries.fault, "");
    // Counts the definitions of each key, known or not.
    std::map<QString, int> seen;
    for (const auto &[key, text] : entries.translations) {
        const bool known = std::any_of(mainWindowCaptions.begin(), mainWindowCaptions.end(),
                                       [&key](const auto &entry) { return entry.first == key; });
        EXPECT_TRUE(known) << "unknown key " << key.toStdString();
        EXPECT_FALSE(text.isEmpty()) << key.toStdString();
        ++seen[key];
    }
    // Indexing the map gives 0 for a key that was never read, so a missing key fails as 0 and a
    // repeated one as 2.
    for (const auto &[key, english] : mainWindowCaptions)
        EXPECT_EQ(seen[key], 1) << key.toStdString();
}

TEST_P(ShippedLanguagesTest, KeepsTheEllipsesOfTheMenuItemsThatOpenADialog)
{
    const Entries entries = readTranslations(fileName(GetParam()));
    for (const auto &[key, text] : entries.translations) {
        // The entries whose captions open a further dialog, the Browse button among them.
        const bool opensDialog = key == "main.configure1.caption" || key == "main.language2.caption"
                                 || key == "main.output1.caption" || key == "outputdlg.button3.caption";
        // Checked both ways: these texts must end in three full stops, and the others must not.
        // The single character "…" does not count.
        EXPECT_EQ(text.endsWith(QStringLiteral("...")), opensDialog) << key.toStdString();
    }
}

INSTANTIATE_TEST_SUITE_P(EveryShippedFile, ShippedLanguagesTest, ::testing::ValuesIn(shippedLanguages),
                         [](const auto &info) {
                             QString name = info.param;
                             // Test names may not hold spaces or brackets: "Chinese (Simplified)"
                             // becomes "ChineseSimplified".
                             return name.remove(u' ').remove(u'(').remove(u')').toStdString();
                         });

TEST(ShippedLanguages, TheProgramFolderHoldsExactlyTheShippedFiles)
{
    QStringList expected;
    for (const QString &language : shippedLanguages)
        expected << language + QStringLiteral(".lng");
    // entryList returns the names sorted, so the expected list has to be sorted as well.
    expected.sort();
    EXPECT_EQ(QDir(QStringLiteral(WAVFORGE_PROGRAM_FOLDER)).entryList({QStringLiteral("*.lng")}, QDir::Files),
              expected);
}

TEST(ShippedLanguages, EnglishRestoresTheOriginalCaptions)
{
    const Entries entries = readTranslations(QStringLiteral(WAVFORGE_PROGRAM_FOLDER "/English.lng"));
    // Compares keys, texts and order at once.
    EXPECT_EQ(entries.translations, mainWindowCaptions);
}

}  // namespace
