#pragma once

// The desktop's application associations (XDG MIME applications and desktop
// entries), read through GIO. GLib stays inside this module.

#include <QString>

#include <optional>

namespace platform::desktop {

// The desktop-file id of the default text/html handler ("firefox.desktop").
std::optional<QString> defaultHtmlHandler();

// The Exec line of the desktop entry `desktopId` as a Windows command line:
// each argument quoted as the Windows rules need, the first URL or file field
// code (%u, %U, %f, %F) turned into %1, other field codes removed, "%%" made
// "%". None for an unknown id or an entry without a usable Exec line.
std::optional<QString> openCommand(const QString &desktopId);

}  // namespace platform::desktop
