#pragma once

#include <QColor>
#include <QImage>
#include <QRect>

// Small questions about painted images, in device pixels.
namespace PixelProbe {
// Colours within a small tolerance per channel (anti-aliasing, gradients).
bool near(QColor a, QColor b, int tolerance = 6);
// The pixels of `area` whose colour is near `color`.
int count(const QImage &image, const QRect &area, QColor color, int tolerance = 6);
// The bounding box of those pixels; empty when there are none.
QRect bounds(const QImage &image, const QRect &area, QColor color, int tolerance = 6);
}  // namespace PixelProbe
