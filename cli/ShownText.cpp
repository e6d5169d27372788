/*
 * Copies the name's bytes one by one, replacing those below 0x20 and 0x7f by escapes.
 */
#include "ShownText.h"

#include "FileNames.h"

QByteArray shownText(const QString &text)
{
    const QByteArray bytes = platform::FileNames::toNative(text);
    QByteArray shown;
    shown.reserve(bytes.size());
    for (const char c : bytes) {
        // Where char is signed, UTF-8 bytes from 0x80 up would be negative and pass for control
        // characters.
        const auto byte = static_cast<unsigned char>(c);
        if (byte >= 0x20 && byte != 0x7f) {
            shown += c;
            continue;
        }
        switch (c) {
        case '\n': shown += "\\n"; break;
        case '\r': shown += "\\r"; break;
        case '\t': shown += "\\t"; break;
        // Padded to two digits: byte 7 gives \x07.
        default: shown += "\\x" + QByteArray::number(byte, 16).rightJustified(2, '0'); break;
        }
    }
    return shown;
}
