#include "IniProfile.h"

#include <QFile>
#include <QStringDecoder>

#include <optional>

namespace platform {

namespace {

QString decode(QByteArray bytes)
{
    // Windows tools save "Unicode" text as UTF-16LE behind its byte-order mark.
    if (bytes.startsWith("\xFF\xFE"))
        return QStringDecoder(QStringDecoder::Utf16LE, QStringDecoder::Flag::Stateless)(bytes.sliced(2));
    if (bytes.startsWith("\xEF\xBB\xBF"))
        bytes.remove(0, 3);
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString text = utf8(bytes);
    return utf8.hasError() ? QString::fromLatin1(bytes) : text;
}

QStringList readLines(const QString &fileName)
{
    if (fileName.isEmpty())
        return {};
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    QStringList lines = decode(file.readAll()).split(u'\n');
    for (QString &line : lines) {
        if (line.endsWith(u'\r'))
            line.chop(1);
    }
    return lines;
}

// Spaces and tabs; not every Unicode space (an ideographic or no-break space
// is part of a text).
QStringView trimBlanks(QStringView text)
{
    const auto blank = [](QChar c) { return c == u' ' || c == u'\t'; };
    while (!text.isEmpty() && blank(text.front()))
        text = text.sliced(1);
    while (!text.isEmpty() && blank(text.back()))
        text.chop(1);
    return text;
}

// The section name of a "[name]" line, or nothing for any other line.
std::optional<QStringView> sectionName(QStringView line)
{
    if (!line.startsWith(u'['))
        return std::nullopt;
    line = line.sliced(1);
    const qsizetype close = line.indexOf(u']');
    return trimBlanks(close < 0 ? line : line.first(close));
}

QString unquoted(QStringView text)
{
    if (text.size() >= 2 && (text.front() == u'"' || text.front() == u'\'') && text.back() == text.front())
        text = text.sliced(1, text.size() - 2);
    return text.toString();
}

// At most `count` characters, a surrogate pair counting as one.
QString leftCharacters(const QString &text, qsizetype count)
{
    qsizetype end = 0;
    for (qsizetype characters = 0; end < text.size() && characters < count; ++characters)
        end += text.at(end).isHighSurrogate() && end + 1 < text.size() ? 2 : 1;
    return text.first(end);
}

}  // namespace

IniProfile::IniProfile(const QString &fileName) : lines_(readLines(fileName))
{}

QString IniProfile::ReadString(const QString &section, const QString &key) const
{
    bool inSection = false;
    bool sectionSeen = false;
    const QStringView wanted = trimBlanks(key);
    for (const QString &rawLine : lines_) {
        const QStringView line = trimBlanks(rawLine);
        if (const auto name = sectionName(line)) {
            // Only the first section of that name is read.
            if (sectionSeen)
                return {};
            inSection = name->compare(section, Qt::CaseInsensitive) == 0;
            sectionSeen = inSection;
            continue;
        }
        const qsizetype equals = line.indexOf(u'=');
        if (!inSection || equals < 0)
            continue;
        if (trimBlanks(line.first(equals)).compare(wanted, Qt::CaseInsensitive) == 0)
            return leftCharacters(unquoted(trimBlanks(line.sliced(equals + 1))), MaxTextLength);
    }
    return {};
}

}  // namespace platform
