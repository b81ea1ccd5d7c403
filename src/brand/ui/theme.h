#pragma once
// The application's look on Qt: palette, named styles, fonts. UI thread only.
#include <QString>
#include <QWidget>

namespace quelvane::brand {

// Gives `root` the palette background and installs the application-wide named styles
// (default, notebook, notebook tab, Card, Accent, Ghost, entry, scrollbar). Applying it again
// sets the same values and changes nothing else.
void apply_theme(QWidget* root);

// The style sheet behind the named styles, built from COLORS.
const QString& theme_style_sheet();

// Families that stand in for the design's fonts where those are not installed.
inline constexpr const char* FONT_UI = "Segoe UI";
inline constexpr const char* FONT_UI_SEMIBOLD = "Segoe UI Semibold";
inline constexpr const char* FONT_MONO = "Consolas";

}  // namespace quelvane::brand
