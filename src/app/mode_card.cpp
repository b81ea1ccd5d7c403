/*
 * Builds one launcher mode card. A border-coloured frame's 1-pixel margin shows as an outline
 * around a panel, and the panel holds a column with the title, subtitle, wrapped body and an
 * accent button. The labels and button start with empty text for the caller to fill. Object names
 * come from the mode: for example, "host" gives "host_card" and "host_button".
 */
#include "app/mode_card.h"

#include <QFrame>
#include <QVBoxLayout>

#include "brand/brand.h"
#include "brand/ui/widgets.h"

namespace quelvane::app {

using namespace quelvane::brand;

ModeCard build_mode_card(QWidget* parent, const std::string& mode) {
    ModeCard card;
    card.mode = mode;
    auto* frame = new QFrame(parent);
    frame->setObjectName(QString::fromStdString(mode + "_card"));
    // A 1-pixel outline around the panel: the border colour shows through the frame's margin.
    set_background(frame, COLORS.border);
    auto* outline = new QVBoxLayout(frame);
    outline->setContentsMargins(1, 1, 1, 1);
    QWidget* panel = make_frame(frame, COLORS.panel);
    outline->addWidget(panel);
    card.frame = frame;

    auto* column = new QVBoxLayout(panel);
    column->setContentsMargins(18, 18, 18, 18);
    // Spacing 0 means the gaps between items come only from the explicit addSpacing calls below.
    column->setSpacing(0);

    card.title_label = make_label(panel, {}, 20, Weight::bold, COLORS.text, COLORS.panel);
    column->addWidget(card.title_label, 0, Qt::AlignLeft);
    column->addSpacing(4);
    card.subtitle_label = make_label(panel, {}, 10, Weight::bold, COLORS.text, COLORS.panel);
    column->addWidget(card.subtitle_label, 0, Qt::AlignLeft);
    column->addSpacing(10);
    card.body_label = make_label(panel, {}, 10, Weight::normal, COLORS.muted, COLORS.panel,
                                 {.wraplength = 260});
    column->addWidget(card.body_label, 0, Qt::AlignLeft);
    column->addSpacing(18);
    card.mode_button = make_button(panel, {}, ButtonStyle::Accent);
    card.mode_button->setObjectName(QString::fromStdString(mode + "_button"));
    column->addWidget(card.mode_button, 0, Qt::AlignLeft);
    // The trailing stretch keeps the items packed at the top when the card is taller than its
    // content.
    column->addStretch(1);
    return card;
}

}  // namespace quelvane::app
