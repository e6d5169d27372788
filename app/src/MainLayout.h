#pragma once

// Every size and place of the main window, in logical pixels, in one place:
// the client area below the menu bar is laid out at fixed positions.

#include <QColor>
#include <QRect>
#include <QSize>

namespace MainLayout {

inline constexpr QSize clientArea{494, 307};

inline constexpr QRect toolBar{0, 0, 494, 50};
inline constexpr QRect progressBar{2, 50, 489, 16};
inline constexpr QRect fileList{0, 67, 494, 222};
inline constexpr QRect statusBar{0, 288, 494, 19};

inline constexpr QSize toolButton{50, 42};
inline constexpr QSize toolImage{22, 22};
inline constexpr int toolSeparatorWidth = 10;
// The button at the bar's right end that offers the buttons that do not fit.
inline constexpr int toolBarOverflowWidth = 14;
inline constexpr int toolBarBorder = 1;
// Inside the border: 1 + 3 + 42 + 3 + 1 = 50.
inline constexpr int toolBarPadding = 3;
inline constexpr QColor toolBarColor{201, 216, 237};

// Panel 1 (100 in the form) takes the rest of the bar.
inline constexpr int statusPanel0Width = 400;

// File, Format, Path, Length, Size
inline constexpr int columnWidths[] = {90, 100, 190, 55, 57};

// Pixel sizes of the desktop's sans-serif font.
inline constexpr int windowFontPixels = 11;
inline constexpr int mainMenuBarFontPixels = 16;
inline constexpr int mainMenuBarSpacing = 5;
inline constexpr int popupBarFontPixels = 13;
inline constexpr int mainMenuBarWidth = 24;
inline constexpr int popupBarWidth = 20;
inline constexpr int popupBarSpacing = 3;
inline constexpr QColor sideBarText{255, 255, 255};
inline constexpr QColor sideBarFrom{44, 86, 154};
inline constexpr QColor sideBarTo{120, 160, 214};
inline constexpr QColor progressBorder{192, 192, 192};  // silver

}  // namespace MainLayout
