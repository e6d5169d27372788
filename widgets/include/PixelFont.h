#pragma once

// The desktop's sans-serif font at a pixel size: the windows were drawn for a
// fixed 11-pixel face, so they ask for pixels, not points.

#include <QFont>

QFont pixelFont(int pixels, bool bold = false);
