/*
 * Factory helpers that create Qt widgets already styled from the palette. The label, frame, button
 * and card builders set fonts, palette colours and the qvStyle property that the style sheet
 * matches, and they return widgets created with new under the given parent.
 */
#include "brand/ui/widgets.h"

#include <QPalette>

#include "brand/brand.h"
#include "brand/ui/theme.h"

namespace quelvane::brand {

namespace {

// Breaks its lines at a fixed width and asks for exactly the height that its text needs there,
// so the layouts around it never clip a wrapped line.
class WrappedLabel final : public QLabel {
public:
    // wraplength is both the fixed width and the width at which the text height is measured.
    WrappedLabel(const QString& text, QWidget* parent, int wraplength)
        : QLabel(text, parent), wraplength_(wraplength) {
        setWordWrap(true);
        setFixedWidth(wraplength);
        setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Minimum);
    }
    // QLabel::heightForWidth lays the text out at wraplength, so the hint covers every wrapped
    // line.
    QSize sizeHint() const override { return {wraplength_, heightForWidth(wraplength_)}; }
    QSize minimumSizeHint() const override { return sizeHint(); }
    // Reporting no height-for-width makes layouts rely on the fixed hint above instead of asking
    // for a height at each width.
    bool hasHeightForWidth() const override { return false; }

private:
    int wraplength_;
};

}  // namespace

QColor qcolor(std::string_view hex) {
    // QColor parses "#rrggbb" text; a string it cannot parse yields an invalid QColor.
    return QColor(QString::fromLatin1(hex.data(), qsizetype(hex.size())));
}

QString qtext(std::string_view utf8) { return QString::fromUtf8(utf8.data(), qsizetype(utf8.size())); }

QFont ui_font(int points, Weight weight) {
    QFont font(QString::fromLatin1(FONT_UI), points);
    font.setWeight(weight == Weight::bold ? QFont::Bold : QFont::Normal);
    return font;
}

QFont semibold_font(int points) {
    QFont font(QString::fromLatin1(FONT_UI_SEMIBOLD), points);
    font.setWeight(QFont::DemiBold);
    return font;
}

QFont mono_font(int points) {
    QFont font(QString::fromLatin1(FONT_MONO), points);
    font.setStyleHint(QFont::Monospace);
    return font;
}

void set_background(QWidget* widget, std::string_view colour) {
    QPalette pal = widget->palette();
    pal.setColor(QPalette::Window, qcolor(colour));
    widget->setPalette(pal);
    widget->setAutoFillBackground(true);
}

void set_text_color(QWidget* widget, std::string_view colour) {
    QPalette pal = widget->palette();
    pal.setColor(QPalette::WindowText, qcolor(colour));
    pal.setColor(QPalette::Text, qcolor(colour));
    widget->setPalette(pal);
}

QLabel* make_label(QWidget* parent, const QString& text, int size, Weight weight,
                   std::string_view color, std::string_view bg, LabelOptions options) {
    // Any positive wraplength picks the fixed-width wrapping label; 0 or less gives a one-line
    // QLabel.
    QLabel* label = options.wraplength > 0 ? new WrappedLabel(text, parent, options.wraplength)
                                           : new QLabel(text, parent);
    label->setFont(ui_font(size, weight));
    set_text_color(label, color.empty() ? COLORS.text : color);
    QPalette pal = label->palette();
    // With no bg given, the label copies the parent's current background so it blends in; if there
    // is no parent either, it falls back to the palette bg.
    pal.setColor(QPalette::Window, bg.empty() && parent
                                       ? parent->palette().color(parent->backgroundRole())
                                       : qcolor(bg.empty() ? COLORS.bg : bg));
    label->setPalette(pal);
    // Auto-fill is needed, or the Window colour set above would not be painted.
    label->setAutoFillBackground(true);
    // Plain text, so characters such as "<" in the text are shown literally rather than read as
    // markup.
    label->setTextFormat(Qt::PlainText);
    label->setAlignment(options.justify | Qt::AlignVCenter);
    return label;
}

QWidget* make_frame(QWidget* parent, std::string_view colour) {
    auto* frame = new QWidget(parent);
    set_background(frame, colour);
    return frame;
}

QPushButton* make_button(QWidget* parent, const QString& text, ButtonStyle style) {
    auto* button = new QPushButton(text, parent);
    // Any style other than Accent maps to "Ghost"; the value must match the style sheet's
    // QPushButton[qvStyle=...] selectors.
    button->setProperty("qvStyle", style == ButtonStyle::Accent ? "Accent" : "Ghost");
    button->setFont(semibold_font(10));
    button->setCursor(Qt::PointingHandCursor);
    return button;
}

QGroupBox* make_card(QWidget* parent, const QString& caption) {
    auto* card = new QGroupBox(caption, parent);
    card->setProperty("qvStyle", "Card");
    set_background(card, COLORS.panel);
    return card;
}

}  // namespace quelvane::brand
