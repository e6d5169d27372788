#pragma once

#include <QByteArray>
#include <QString>

#include <optional>

namespace hhctrl {

// What the help compiler records about the project in the #SYSTEM object.
struct SystemData {
    QString contentsFile;
    QString indexFile;
    QString defaultTopic;
    QString title;
};

// None when the bytes are not a #SYSTEM object.
std::optional<SystemData> parseSystemData(const QByteArray &bytes);

}  // namespace hhctrl
