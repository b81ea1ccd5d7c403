#pragma once
#include <QSize>

namespace quelvane::app {

inline constexpr QSize MODE_WINDOW_MIN_SIZE{430, 540};

// A mode window's opening size for a screen of `screen` pixels: between the minimum and
// 470 x 590, leaving 120 x 160 of the screen free where it can.
QSize mode_window_size(QSize screen);

}  // namespace quelvane::app
