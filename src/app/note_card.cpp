/*
 * Appends a captioned card with one wrapped note label to a tab page, and returns the label so the
 * caller can change the note later.
 */
#include "app/note_card.h"

#include <QGroupBox>
#include <QVBoxLayout>

#include "brand/brand.h"
#include "brand/ui/widgets.h"

namespace quelvane::app {

using namespace quelvane::brand;

QLabel* add_note_card(QWidget* page, const QString& caption, const QString& note) {
    QGroupBox* card = make_card(page, caption);
    auto* column = new QVBoxLayout(card);
    column->setContentsMargins(10, 10, 10, 10);
    QLabel* label = make_label(card, note, 10, Weight::normal, COLORS.text, COLORS.panel, {.wraplength = 360});
    column->addWidget(label, 0, Qt::AlignLeft);
    // The page's layout must be a box layout, as add_tab_page creates; the stretch after the card
    // keeps it at the top.
    auto* layout = static_cast<QBoxLayout*>(page->layout());
    layout->addWidget(card);
    layout->addStretch(1);
    return label;
}

}  // namespace quelvane::app
