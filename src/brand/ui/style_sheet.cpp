/*
 * Builds, once, the application-wide Qt style sheet text from the palette: notebook tabs, Card
 * group boxes, Accent and Ghost buttons, line edits and scrollbars. Widgets opt in to the named
 * styles through a dynamic "qvStyle" property that the selectors match and that the widget
 * builders set. theme_style_sheet caches the result in a function-local static, so later calls
 * return the same QString without rebuilding it.
 */
#include <QStringList>

#include "brand/brand.h"
#include "brand/ui/theme.h"

namespace quelvane::brand {
namespace {

// A string_view need not end in a NUL, so the length is passed explicitly; the palette's colours
// are plain ASCII, which Latin-1 reads unchanged.
QString c(std::string_view colour) { return QString::fromLatin1(colour.data(), qsizetype(colour.size())); }

// Each rule is one entry of the list; the %n placeholders are filled by QString::arg, so a colour
// is inserted exactly as the palette spells it.
QString build_style_sheet() {
    const Palette& p = COLORS;
    QStringList s;
    // Notebook and its tabs.
    s << QStringLiteral("QTabWidget::pane { background: %1; border: 0px; }").arg(c(p.bg))
      << QStringLiteral("QTabWidget::tab-bar { left: 0px; }")
      << QStringLiteral("QTabBar { background: %1; border: 0px; }").arg(c(p.bg))
      << QStringLiteral(
             "QTabBar::tab { background: %1; color: %2; padding: 10px 16px; border: 0px;"
             " margin: 10px 0px 0px 0px; font-family: \"%3\"; font-size: 9pt; }")
             .arg(c(p.panel), c(p.muted), FONT_UI)
      << QStringLiteral("QTabBar::tab:selected { background: %1; color: %2; }")
             .arg(c(p.panel_soft), c(p.text));
    // Card: a framed group with a caption.
    s << QStringLiteral(
             "QGroupBox[qvStyle=\"Card\"] { background: %1; color: %2; border: 1px solid %3;"
             " margin-top: 14px; font-family: \"%4\"; font-size: 11pt; font-weight: 600; }")
             .arg(c(p.panel), c(p.text), c(p.border), FONT_UI_SEMIBOLD)
      << QStringLiteral(
             "QGroupBox[qvStyle=\"Card\"]::title { subcontrol-origin: margin;"
             " subcontrol-position: top left; left: 10px; padding: 0px 4px; background: %1;"
             " color: %2; }")
             .arg(c(p.panel), c(p.text));
    // Buttons.
    const auto button = [&](const char* name, std::string_view face, std::string_view text,
                            const char* hover, const char* disabled_face,
                            const char* disabled_text) {
        // Emits three rules per style name (the normal face, a hover face and a disabled face),
        // all keyed on the same qvStyle value, so a button picks them up by that property alone.
        s << QStringLiteral(
                 "QPushButton[qvStyle=\"%1\"] { background: %2; color: %3; padding: 10px 14px;"
                 " border: 0px; font-family: \"%4\"; font-size: 10pt; font-weight: 600; }")
                 .arg(name, c(face), c(text), FONT_UI_SEMIBOLD)
          << QStringLiteral("QPushButton[qvStyle=\"%1\"]:hover { background: %2; }").arg(name, hover)
          << QStringLiteral("QPushButton[qvStyle=\"%1\"]:disabled { background: %2; color: %3; }")
                 .arg(name, disabled_face, disabled_text);
    };
    // Accent buttons put INK text on the accent colour; their hover and disabled shades are
    // literals, not palette entries.
    button("Accent", p.accent, INK, "#7fddff", "#345271", "#8ea4bc");
    // Ghost buttons use the soft panel face with the normal text colour.
    button("Ghost", p.panel_soft, p.text, "#24406c", "#243853", "#7b8ea7");
    // Entry fields.
    s << QStringLiteral(
        "QLineEdit { background: #edf3ff; color: #071221; border: 0px; padding: 8px;"
        " selection-background-color: #59d0ff; selection-color: #04111f; }");
    // Scrollbars: thumb, trough, and arrows drawn as small triangles.
    s << QStringLiteral("QScrollBar:vertical { background: %1; width: 14px; margin: 14px 0px; border: 0px; }")
             .arg(c(p.bg))
      << QStringLiteral("QScrollBar:horizontal { background: %1; height: 14px; margin: 0px 14px; border: 0px; }")
             .arg(c(p.bg))
      << QStringLiteral("QScrollBar::handle { background: %1; border: 0px; }").arg(c(p.panel_soft))
      << QStringLiteral("QScrollBar::handle:vertical { min-height: 24px; }")
      << QStringLiteral("QScrollBar::handle:horizontal { min-width: 24px; }")
      << QStringLiteral(
             "QScrollBar::add-line, QScrollBar::sub-line { background: %1; border: 0px;"
             " subcontrol-origin: margin; }")
             .arg(c(p.bg))
      << QStringLiteral("QScrollBar::add-line:vertical { height: 14px; subcontrol-position: bottom; }")
      << QStringLiteral("QScrollBar::sub-line:vertical { height: 14px; subcontrol-position: top; }")
      << QStringLiteral("QScrollBar::add-line:horizontal { width: 14px; subcontrol-position: right; }")
      << QStringLiteral("QScrollBar::sub-line:horizontal { width: 14px; subcontrol-position: left; }")
      << QStringLiteral("QScrollBar::add-page, QScrollBar::sub-page { background: %1; }").arg(c(p.bg))
      << QStringLiteral(
             "QScrollBar::up-arrow { width: 0px; height: 0px; border-left: 4px solid %1;"
             " border-right: 4px solid %1; border-bottom: 5px solid %2; }")
             .arg(c(p.bg), c(p.muted))
      << QStringLiteral(
             "QScrollBar::down-arrow { width: 0px; height: 0px; border-left: 4px solid %1;"
             " border-right: 4px solid %1; border-top: 5px solid %2; }")
             .arg(c(p.bg), c(p.muted))
      << QStringLiteral(
             "QScrollBar::left-arrow { width: 0px; height: 0px; border-top: 4px solid %1;"
             " border-bottom: 4px solid %1; border-right: 5px solid %2; }")
             .arg(c(p.bg), c(p.muted))
      << QStringLiteral(
             "QScrollBar::right-arrow { width: 0px; height: 0px; border-top: 4px solid %1;"
             " border-bottom: 4px solid %1; border-left: 5px solid %2; }")
             .arg(c(p.bg), c(p.muted));
    // Rules are joined with newlines. The arrow rules above draw triangles from a zero-size box
    // whose two side borders take the background colour and whose third border takes the muted
    // colour, and the 14px scrollbar margins leave room for the 14px arrow buttons placed in them.
    return s.join(QLatin1Char('\n'));
}

}  // namespace

const QString& theme_style_sheet() {
    // Built on the first call (C++ guarantees a single initialisation even with concurrent
    // callers) and kept for the process; apply_theme compares against this same object to skip
    // resetting an unchanged sheet.
    static const QString sheet = build_style_sheet();
    return sheet;
}

}  // namespace quelvane::brand
