#pragma once
// One mode card of the launcher: title, subtitle, body and the button that opens the mode.
#include <QLabel>
#include <QPushButton>
#include <QWidget>
#include <string>

namespace quelvane::app {

struct ModeCard {
    QWidget* frame = nullptr;
    QLabel* title_label = nullptr;
    QLabel* subtitle_label = nullptr;
    QLabel* body_label = nullptr;
    QPushButton* mode_button = nullptr;
    std::string mode;  // "host" or "client"
};

// Builds the card's widgets with empty texts inside `parent`; the caller places card.frame.
ModeCard build_mode_card(QWidget* parent, const std::string& mode);

}  // namespace quelvane::app
