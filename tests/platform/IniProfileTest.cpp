/*
 * Checks the text that IniProfile::ReadString returns for small profiles written to disk. Each row
 * of the case table gives a file's bytes, the section and key to ask for and the expected text;
 * the fixture writes the bytes into its own temporary folder, and one parameterized body opens the
 * file, reads and compares. Anything not found is expected as an empty string, the same answer as
 * for a key whose text is empty. A separate test covers paths that cannot be read as a file.
 */
#include "IniProfile.h"

#include <QFile>
#include <QStringEncoder>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cctype>

namespace {

using platform::IniProfile;

// The contents are raw bytes, so a row can hold byte-order marks and bytes that are not valid
// UTF-8; the expected text is what they decode to.
struct ReadCase {
    const char *name;
    QByteArray contents;
    QString section;
    QString key;
    QString expected;
};

// GoogleTest finds this overload by argument-dependent lookup, so it must stay in the namespace of
// ReadCase. Failures then show the label instead of a dump of the object.
void PrintTo(const ReadCase &c, std::ostream *os)
{
    *os << c.name;
}

class IniProfileRead : public testing::TestWithParam<ReadCase> {
protected:
    // One fixed file name is enough, because each test gets a fixture, and so a folder, of its
    // own. The QFile is closed when it goes out of scope at the return, so the bytes are flushed
    // before the caller reads them.
    QString write(const QByteArray &contents) const
    {
        const QString name = dir_.filePath(QStringLiteral("profile.lng"));
        QFile file(name);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(contents);
        return name;
    }

private:
    // Deletes the folder and the profile with the fixture, so a profile must be read before the
    // test ends.
    QTemporaryDir dir_;
};

TEST_P(IniProfileRead, ReadsTheTextUnderTheKey)
{
    const ReadCase &c = GetParam();
    EXPECT_EQ(IniProfile(write(c.contents)).ReadString(c.section, c.key), c.expected);
}

const QString T = QStringLiteral("Translations");
const QString K = QStringLiteral("main.caption");

// The length rows show what is counted. With the first of 2100 letters replaced by a two-byte one,
// the text has 2101 bytes but 2100 characters, and the first 2047 characters come back. The quoted
// row has 2049 characters with its quotes; cutting first would leave an unmatched quote and only
// 2046 letters.
INSTANTIATE_TEST_SUITE_P(
    Contents, IniProfileRead,
    testing::Values(
        ReadCase{"plain", "[Translations]\nmain.caption=Hallo\n", T, K, "Hallo"},
        ReadCase{"section and key in another case", "[TRANSLATIONS]\nMAIN.Caption=Hallo\n", T, K, "Hallo"},
        ReadCase{"blanks around names and text", "  [ Translations ]  \n\t main.caption \t=  Hallo Welt \t\n", T, K,
                 "Hallo Welt"},
        ReadCase{"crlf lines", "[Translations]\r\nmain.caption=Hallo\r\n", T, K, "Hallo"},
        ReadCase{"double quotes removed", "[Translations]\nmain.caption=\" Hallo \"\n", T, K, " Hallo "},
        ReadCase{"single quotes removed", "[Translations]\nmain.caption='Hallo'\n", T, K, "Hallo"},
        ReadCase{"only one pair removed", "[Translations]\nmain.caption=\"\"Hallo\"\"\n", T, K, "\"Hallo\""},
        ReadCase{"unmatched quotes kept", "[Translations]\nmain.caption=\"Hallo'\n", T, K, "\"Hallo'"},
        ReadCase{"a lone quote kept", "[Translations]\nmain.caption=\"\n", T, K, "\""},
        ReadCase{"first equals sign splits", "[Translations]\nmain.caption=a=b\n", T, K, "a=b"},
        ReadCase{"first matching key wins", "[Translations]\nmain.caption=one\nmain.caption=two\n", T, K, "one"},
        ReadCase{"key in another section", "[Other]\nmain.caption=Hallo\n[Translations]\nx=y\n", T, K, ""},
        ReadCase{"only the first section of a name", "[Translations]\nx=y\n[Translations]\nmain.caption=Hallo\n", T, K,
                 ""},
        ReadCase{"missing section", "main.caption=Hallo\n", T, K, ""},
        ReadCase{"requested key trimmed", "[Translations]\nmain.caption=Hallo\n", T, " main.caption\t", "Hallo"},
        // Only spaces and tabs are blanks: other Unicode spaces belong to names and texts.
        ReadCase{"ideographic and no-break spaces kept", "[Translations]\nmain.caption=\xE3\x80\x80Hallo\xC2\xA0\n", T,
                 K, QString::fromUtf8("\xE3\x80\x80Hallo\xC2\xA0")},
        ReadCase{"a no-break space is part of the key", "[Translations]\nmain.caption\xC2\xA0=Hallo\n", T, K, ""},
        ReadCase{"utf-16le behind its byte-order mark",
                 "\xFF\xFE"
                     + QStringEncoder(QStringEncoder::Utf16LE)(
                         QStringLiteral("[Translations]\r\nmain.caption=\u00DCbersetzen\r\n")),
                 T, K,
                 QString::fromUtf8("\xC3\x9C"
                                   "bersetzen")},
        ReadCase{"inner blanks must match", "[Translations]\nmain . caption=Hallo\n", T, "main . caption", "Hallo"},
        ReadCase{"empty text", "[Translations]\nmain.caption=\n", T, K, ""},
        ReadCase{"byte-order mark skipped", "\xEF\xBB\xBF[Translations]\nmain.caption=Datei\n", T, K, "Datei"},
        ReadCase{"utf-8 letters",
                 "[Translations]\nmain.caption=\xC3\x9C"
                 "bersetzen \xE6\x97\xA5\n",
                 T, K,
                 QString::fromUtf8("\xC3\x9C"
                                   "bersetzen \xE6\x97\xA5")},
        ReadCase{"latin-1 when not utf-8",
                 "[Translations]\nmain.caption=\xDC"
                 "bersetzen\n",
                 T, K,
                 QString::fromUtf8("\xC3\x9C"
                                   "bersetzen")},
        ReadCase{"text cut to 2047 characters", "[Translations]\nmain.caption=" + QByteArray(3000, 'a') + "\n", T, K,
                 QString(2047, u'a')},
        ReadCase{"2047 characters, not bytes",
                 "[Translations]\nmain.caption=" + QByteArray(2100, 'a').replace(0, 1, "\xC3\xA9") + "\n", T, K,
                 QString::fromUtf8("\xC3\xA9") + QString(2046, u'a')},
        ReadCase{"quotes removed before the cut", "[Translations]\nmain.caption=\"" + QByteArray(2047, 'b') + "\"\n", T,
                 K, QString(2047, u'b')}),
    [](const testing::TestParamInfo<ReadCase> &info) {
        // GoogleTest takes only letters, digits and underscores here, and names must differ within
        // the suite: "crlf lines" becomes "crlf_lines". Labels that differ only in punctuation
        // would collide.
        std::string name = info.param.name;
        for (char &c : name)
            c = std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
        return name;
    });

TEST(IniProfile, AMissingFileReadsEmpty)
{
    QTemporaryDir dir;
    // The comparison with QString() accepts a null as well as an empty string, since Qt treats the
    // two as equal.
    EXPECT_EQ(IniProfile(dir.filePath(QStringLiteral("absent.lng"))).ReadString(T, K), QString());
    EXPECT_EQ(IniProfile(QString()).ReadString(T, K), QString());
    // A folder cannot be read as a file.
    EXPECT_EQ(IniProfile(dir.path()).ReadString(T, K), QString());
}

}  // namespace
