// File names that are not valid UTF-8 must survive the trip into a QString
// and back byte for byte; valid ones must read as the text they spell.
#include "FileNames.h"

#include <QFile>

#include <gtest/gtest.h>

using platform::FileNames::fromNative;
using platform::FileNames::toNative;

namespace {

QByteArray everyByteOnce()
{
    QByteArray bytes;
    for (int b = 1; b < 256; ++b)
        bytes.append(char(b));
    return bytes;
}

TEST(FileNames, EveryByteSequenceComesBackUnchanged)
{
    const QByteArray cases[] = {
        "plain.wav",
        "caf\xc3\xa9 \xe2\x82\xac \xf0\x9d\x84\x9e.wav",  // valid two-, three- and four-byte forms
        "caf\xe9.wav",                                    // Latin-1
        "\x80\xbf",                                       // continuation bytes alone
        "\xc3",                                           // cut short at the end
        "\xe2\x82x",                                      // cut short before another character
        "\xc0\xaf\xe0\x80\xaf",                           // overlong forms
        "\xed\xa0\x80\xed\xb2\x80",                       // encoded surrogates
        "\xf4\x90\x80\x80\xf5\xff",                       // past U+10FFFF
        "\xed\xb2\x80",                                   // the UTF-8 of U+DC80 itself
        everyByteOnce(),
    };
    for (const QByteArray &bytes : cases)
        EXPECT_EQ(toNative(fromNative(bytes)), bytes) << bytes.toHex().constData();
}

TEST(FileNames, ValidUtf8ReadsAsItsText)
{
    const QByteArray cases[] = {
        "", "a/b c.wav", "caf\xc3\xa9", "\xe6\x97\xa5\xe6\x9c\xac.wav", "\xf0\x9f\x8e\xb5", "x\xef\xbb\xbfy.wav"};
    for (const QByteArray &bytes : cases) {
        EXPECT_EQ(fromNative(bytes), QString::fromUtf8(bytes)) << bytes.toHex().constData();
        EXPECT_EQ(toNative(QString::fromUtf8(bytes)), bytes) << bytes.toHex().constData();
    }
}

// In a name U+FEFF is a character like any other, first too, not a byte
// order mark to drop (as QString::fromUcs4 and QString::fromUtf8 do there).
TEST(FileNames, AByteOrderMarkIsKept)
{
    const QByteArray cases[] = {"\xef\xbb\xbf",
                                "\xef\xbb\xbf"
                                "a.wav",
                                "a\xef\xbb\xbf.wav"};
    for (const QByteArray &bytes : cases) {
        const QString name = fromNative(bytes);
        EXPECT_EQ(name.count(QChar(0xFEFF)), 1) << bytes.toHex().constData();
        EXPECT_EQ(toNative(name), bytes) << bytes.toHex().constData();
    }
}

TEST(FileNames, AnUndecodableByteBecomesItsOwnLoneSurrogate)
{
    const QString name = fromNative("caf\xe9.wav");
    ASSERT_EQ(name.size(), 8);
    EXPECT_EQ(name.left(3), QStringLiteral("caf"));
    EXPECT_EQ(name[3].unicode(), 0xDCE9);
    EXPECT_EQ(name.mid(4), QStringLiteral(".wav"));
    // What Qt itself does loses the byte: the reason for this pair.
    EXPECT_NE(QFile::encodeName(QFile::decodeName("caf\xe9.wav")), QByteArray("caf\xe9.wav"));
}

TEST(FileNames, ALoneSurrogateThatStandsForNoByteIsWrittenAsReplacement)
{
    const QString unpaired[] = {QString(QChar(0xD800)), QString(QChar(0xDC20)), QString(QChar(0xDFFF))};
    for (const QString &text : unpaired)
        EXPECT_EQ(toNative(text), QByteArray("\xef\xbf\xbd")) << int(text[0].unicode());
}

}  // namespace
