/*
 * Decodes the two context tables into a map from number to topic text, bounding offsets and
 * lengths by the bytes at hand.
 */
#include "ContextMap.h"

#include <QtEndian>

namespace hhctrl {

namespace {

constexpr qsizetype kWord = 4;

QString stringAt(const QByteArray &strings, quint32 offset)
{
    if (offset >= static_cast<quint32>(strings.size()))
        return {};
    const char *start = strings.constData() + offset;
    return QString::fromUtf8(start, qstrnlen(start, strings.size() - offset));
}

}  // namespace

std::map<quint32, QString> parseContextMap(const QByteArray &ivb, const QByteArray &strings)
{
    std::map<quint32, QString> topics;
    if (ivb.size() < kWord)
        return topics;
    const qsizetype declared = qFromLittleEndian<quint32>(ivb.constData());
    // A declared count of 20 in a table of 14 bytes gives an end of 14: the pair at 4 is read and
    // the last two bytes are ignored.
    const qsizetype end = kWord + std::min(declared, ivb.size() - kWord);
    for (qsizetype pos = kWord; pos + 2 * kWord <= end; pos += 2 * kWord) {
        const quint32 number = qFromLittleEndian<quint32>(ivb.constData() + pos);
        const QString topic = stringAt(strings, qFromLittleEndian<quint32>(ivb.constData() + pos + kWord));
        // emplace keeps the first topic of a repeated number.
        if (!topic.isEmpty())
            topics.emplace(number, topic);
    }
    return topics;
}

}  // namespace hhctrl
