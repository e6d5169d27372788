#pragma once

#include <QFont>

class QApplication;

// Flat tool tips for the whole application: a plain 1-pixel border around a
// light fill, in the given font, without the platform style's frame or
// rounded corners. Call after any QApplication::setStyle, since it wraps the
// style the application has at that moment.
namespace FlatToolTips {
void install(QApplication &app, const QFont &font);
}  // namespace FlatToolTips
