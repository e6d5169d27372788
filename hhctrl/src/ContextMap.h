#pragma once

#include <QByteArray>
#include <QString>

#include <map>

namespace hhctrl {

// Context numbers and their topics as the help compiler writes them: #IVB
// holds its byte count, then pairs of number and offset into #STRINGS, where
// each topic is a NUL-terminated text.
std::map<quint32, QString> parseContextMap(const QByteArray &ivb, const QByteArray &strings);

}  // namespace hhctrl
