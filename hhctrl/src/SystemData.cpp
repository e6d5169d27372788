/*
 * Reads a #SYSTEM object: four leading bytes, then records made of a 16-bit code, a 16-bit length,
 * both little-endian, and that many bytes of text. parseSystemData walks the records and keeps the
 * texts of four codes; if a code comes twice, the later text wins.
 */
#include "SystemData.h"

#include <QtEndian>

namespace hhctrl {

namespace {

// Record codes of the #SYSTEM object.
enum : quint16 { ContentsFile = 0, IndexFile = 1, DefaultTopic = 2, Title = 3 };

constexpr qsizetype kVersionSize = 4;
constexpr qsizetype kRecordHeaderSize = 4;

// Record texts end at their first NUL.
QString recordText(const char *data, qsizetype size)
{
    return QString::fromUtf8(QByteArrayView(data, size).first(qstrnlen(data, size)));
}

}  // namespace

std::optional<SystemData> parseSystemData(const QByteArray &bytes)
{
    if (bytes.size() < kVersionSize)
        return std::nullopt;
    SystemData system;
    const char *data = bytes.constData();
    qsizetype pos = kVersionSize;
    while (pos + kRecordHeaderSize <= bytes.size()) {
        const quint16 code = qFromLittleEndian<quint16>(data + pos);
        const qsizetype length = qFromLittleEndian<quint16>(data + pos + 2);
        pos += kRecordHeaderSize;
        // A record claiming more bytes than are left ends the walk; the texts read before it are
        // still returned.
        if (pos + length > bytes.size())
            break;
        const QString text = recordText(data + pos, length);
        switch (code) {
        case ContentsFile: system.contentsFile = text; break;
        case IndexFile: system.indexFile = text; break;
        case DefaultTopic: system.defaultTopic = text; break;
        case Title: system.title = text; break;
        // Other codes are stepped over by their length.
        default: break;
        }
        pos += length;
    }
    return system;
}

}  // namespace hhctrl
