#include "brand/ui/theme.h"

#include <QApplication>
#include <QFont>
#include <QFontDatabase>
#include <QPalette>
#include <QStyle>
#include <QStyleFactory>

#include "brand/brand.h"
#include "brand/ui/widgets.h"

namespace quelvane::brand {
namespace {

// The design's families are Windows fonts; elsewhere the nearest installed ones stand in.
void install_font_substitutes() {
    // Liberation's metrics are nearest to the design's; DejaVu is the last resort.
    const QStringList sans{"Segoe UI", "Liberation Sans", "Arial", "DejaVu Sans"};
    const QStringList mono{"Consolas", "Liberation Mono", "DejaVu Sans Mono"};
    if (!QFontDatabase::hasFamily(FONT_UI)) QFont::insertSubstitutions(FONT_UI, sans.mid(1));
    if (!QFontDatabase::hasFamily(FONT_UI_SEMIBOLD)) {
        QFont::insertSubstitutions(FONT_UI_SEMIBOLD, sans);
    }
    if (!QFontDatabase::hasFamily(FONT_MONO)) QFont::insertSubstitutions(FONT_MONO, mono.mid(1));
}

QPalette default_palette() {
    const Palette& p = COLORS;
    QPalette pal;
    const QColor bg = qcolor(p.bg), text = qcolor(p.text);
    for (auto group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled}) {
        pal.setColor(group, QPalette::Window, bg);
        pal.setColor(group, QPalette::Base, bg);
        pal.setColor(group, QPalette::AlternateBase, qcolor(p.panel));
        pal.setColor(group, QPalette::WindowText, text);
        pal.setColor(group, QPalette::Text, text);
        pal.setColor(group, QPalette::Button, qcolor(p.panel_soft));
        pal.setColor(group, QPalette::ButtonText, text);
        pal.setColor(group, QPalette::Highlight, qcolor(p.panel_soft));
        pal.setColor(group, QPalette::HighlightedText, text);
    }
    pal.setColor(QPalette::Disabled, QPalette::WindowText, qcolor(p.muted));
    pal.setColor(QPalette::Disabled, QPalette::Text, qcolor(p.muted));
    return pal;
}

}  // namespace

void apply_theme(QWidget* root) {
    if (root) set_background(root, COLORS.bg);
    auto* app = qobject_cast<QApplication*>(QCoreApplication::instance());
    if (!app) return;
    // The style goes in before any setting, so the settings land on the style in use.
    if (app->style()->name().compare(QLatin1String("fusion"), Qt::CaseInsensitive) != 0) {
        if (QStyle* fusion = QStyleFactory::create(QStringLiteral("Fusion"))) app->setStyle(fusion);
    }
    install_font_substitutes();
    const QPalette pal = default_palette();
    if (app->palette() != pal) app->setPalette(pal);
    // Setting an identical sheet again would repolish every widget for nothing.
    if (app->styleSheet() != theme_style_sheet()) app->setStyleSheet(theme_style_sheet());
}

}  // namespace quelvane::brand
