/*
 * Builds the top of a mode window. A padded header holds a row with the application name, the
 * mode's coloured pill and a back-to-launcher button, followed by the tagline and a wrapped
 * subtitle. Every header text is a fixed brand string except the pill, whose text and background
 * come from look().
 */
#include <QHBoxLayout>
#include <QLabel>

#include "app/mode_window.h"
#include "brand/brand.h"
#include "brand/ui/widgets.h"

namespace quelvane::app {

using namespace quelvane::brand;

void ModeWindow::_build_header(QVBoxLayout* outer) {
    QWidget* header = make_frame(this, COLORS.bg);
    header->setObjectName(QStringLiteral("header"));
    auto* column = new QVBoxLayout(header);
    column->setContentsMargins(0, 10, 0, 10);
    column->setSpacing(0);
    auto* header_row = new QHBoxLayout;
    // The 12-pixel side margins match the notebook row in _build_ui, so the header and the tabs
    // line up.
    header_row->setContentsMargins(12, 0, 12, 0);
    header_row->addWidget(header);
    outer->addLayout(header_row);

    QWidget* top = make_frame(header, COLORS.bg);
    auto* top_row = new QHBoxLayout(top);
    top_row->setContentsMargins(0, 0, 0, 0);
    top_row->setSpacing(0);
    top_row->addWidget(make_label(top, qtext(APP_NAME), 16, Weight::bold, COLORS.text));
    top_row->addSpacing(8);

    auto* pill = new QLabel(look().pill_text, top);
    pill->setObjectName(QStringLiteral("pill"));
    pill->setFont(ui_font(7, Weight::bold));
    pill->setContentsMargins(7, 2, 7, 2);
    set_background(pill, look().pill_bg);
    set_text_color(pill, INK);
    top_row->addWidget(pill, 0, Qt::AlignVCenter);
    // The stretch pushes the back button to the right edge of the row.
    top_row->addStretch(1);

    QWidget* button_box = make_frame(top, COLORS.bg);
    auto* button_row = new QHBoxLayout(button_box);
    button_row->setContentsMargins(0, 0, 10, 0);
    QPushButton* back = make_button(button_box, QStringLiteral("Launcher'a Don"), ButtonStyle::Ghost);
    back->setObjectName(QStringLiteral("back_button"));
    // Clicking runs the same path as a close request: end_session, hide and delete, then the
    // launcher shows again, or the program quits when there is none.
    connect(back, &QPushButton::clicked, this, [this] { _back_to_launcher(); });
    button_row->addWidget(back);
    top_row->addWidget(button_box);
    column->addWidget(top);

    column->addSpacing(4);
    QLabel* tagline = make_label(header, qtext(TAGLINE), 9, Weight::normal, COLORS.muted);
    tagline->setObjectName(QStringLiteral("tagline"));
    column->addWidget(tagline, 0, Qt::AlignLeft);
    column->addSpacing(2);
    // Wraps at 390 pixels; the background argument is left empty.
    QLabel* subtitle = make_label(header, qtext(SUBTITLE), 9, Weight::normal, COLORS.text, {},
                                  {.wraplength = 390});
    subtitle->setObjectName(QStringLiteral("subtitle"));
    column->addWidget(subtitle, 0, Qt::AlignLeft);
}

}  // namespace quelvane::app
