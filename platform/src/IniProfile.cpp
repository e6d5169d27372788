#include "IniProfile.h"

#include <QFile>
#include <QStringDecoder>

#include <optional>

namespace platform {

namespace {

QString decode(QByteArray bytes)
{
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

// The section name of a "[name]" line, or nothing for any other line.
std::optional<QStringView> sectionName(QStringView line)
{
    if (!line.startsWith(u'['))
        return std::nullopt;
    line = line.sliced(1);
    const qsizetype close = line.indexOf(u']');
    return (close < 0 ? line : line.first(close)).trimmed();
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
    for (const QString &rawLine : lines_) {
        const QStringView line = QStringView(rawLine).trimmed();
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
        if (line.first(equals).trimmed().compare(key, Qt::CaseInsensitive) == 0)
            return leftCharacters(unquoted(line.sliced(equals + 1).trimmed()), MaxTextLength);
    }
    return {};
}

}  // namespace platform
