#pragma once
// Builders for the themed widgets every window uses. UI thread only.
#include <QColor>
#include <QFont>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QString>
#include <QWidget>
#include <string_view>

namespace quelvane::brand {

enum class Weight { normal, bold };
enum class ButtonStyle { Accent, Ghost };

struct LabelOptions {
    int wraplength = 0;  // pixels; 0 = one line
    Qt::Alignment justify = Qt::AlignLeft;
};

QColor qcolor(std::string_view hex);
QString qtext(std::string_view utf8);

// A font of the design's families at `points`, with the installed stand-ins behind it.
QFont ui_font(int points, Weight weight = Weight::normal);
QFont semibold_font(int points);
QFont mono_font(int points);

// Paints `widget`'s own background in `colour`.
void set_background(QWidget* widget, std::string_view colour);

// A plain text label. `color` empty: the palette's text colour. `bg` empty: the parent's
// current background.
QLabel* make_label(QWidget* parent, const QString& text, int size = 10,
                   Weight weight = Weight::normal, std::string_view color = {},
                   std::string_view bg = {}, LabelOptions options = {});

// A plain frame painted in `colour`.
QWidget* make_frame(QWidget* parent, std::string_view colour);

QPushButton* make_button(QWidget* parent, const QString& text, ButtonStyle style);

// A Card group with its caption.
QGroupBox* make_card(QWidget* parent, const QString& caption);

// Sets a label's text colour (status texts change colour as they change text).
void set_text_color(QWidget* widget, std::string_view colour);

}  // namespace quelvane::brand
