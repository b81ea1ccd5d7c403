/*
 * Computes a mode window's opening size from the screen size.
 */
#include "app/window_size.h"

#include <algorithm>

namespace quelvane::app {

QSize mode_window_size(QSize screen) {
    // A 0 x 0 screen gives 430 x 540; a 1920 x 1080 screen gives 470 x 590.
    const int width = std::min(470, std::max(MODE_WINDOW_MIN_SIZE.width(), screen.width() - 120));
    const int height = std::min(590, std::max(MODE_WINDOW_MIN_SIZE.height(), screen.height() - 160));
    return {width, height};
}

}  // namespace quelvane::app
