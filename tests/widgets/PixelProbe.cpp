/*
 * Compares pixels with a colour by red, green and blue, leaving alpha out, and scans an area row
 * by row to count or enclose the matches.
 */
#include "PixelProbe.h"

#include <cstdlib>

bool PixelProbe::near(QColor a, QColor b, int tolerance)
{
    return std::abs(a.red() - b.red()) <= tolerance && std::abs(a.green() - b.green()) <= tolerance
           && std::abs(a.blue() - b.blue()) <= tolerance;
}

int PixelProbe::count(const QImage &image, const QRect &area, QColor color, int tolerance)
{
    int found = 0;
    // Clipping keeps every read inside the image; an area wholly outside it counts 0.
    const QRect inside = area & image.rect();
    for (int y = inside.top(); y <= inside.bottom(); ++y) {
        for (int x = inside.left(); x <= inside.right(); ++x) {
            found += near(image.pixelColor(x, y), color, tolerance) ? 1 : 0;
        }
    }
    return found;
}

QRect PixelProbe::bounds(const QImage &image, const QRect &area, QColor color, int tolerance)
{
    QRect box;
    const QRect inside = area & image.rect();
    for (int y = inside.top(); y <= inside.bottom(); ++y) {
        for (int x = inside.left(); x <= inside.right(); ++x) {
            if (near(image.pixelColor(x, y), color, tolerance)) {
                // Uniting with the null starting box yields the pixel itself, so the first match
                // needs no special case.
                box |= QRect(x, y, 1, 1);
            }
        }
    }
    return box;
}
