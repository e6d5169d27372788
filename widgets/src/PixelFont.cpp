/*
 * Derives a font from the system's general one, sized in pixels, not points.
 */
#include "PixelFont.h"

#include <QFontDatabase>

QFont pixelFont(int pixels, bool bold)
{
    QFont font = QFontDatabase::systemFont(QFontDatabase::GeneralFont);
    font.setStyleHint(QFont::SansSerif);
    font.setPixelSize(pixels);
    font.setBold(bold);
    return font;
}
