#pragma once
// The last card of a mode window's second tab: a caption and one wrapped note line.
#include <QLabel>
#include <QWidget>

namespace quelvane::app {

// Adds the card to `page` (a tab page) and returns its note label.
QLabel* add_note_card(QWidget* page, const QString& caption, const QString& note);

}  // namespace quelvane::app
