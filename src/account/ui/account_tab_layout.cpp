/*
 * Lays out the account tab's page on the mode window: a sign-in card with the email and password
 * entries, four action buttons and a status line in a grid, then a plan card holding the plan and
 * second labels. Each button is wired straight to one AccountTab slot. Every widget the other
 * methods read or write is stored in the tab's public fields, which stay null until this has run,
 * and each gets an object name so it can be found by name.
 */
#include <QGridLayout>
#include <QGroupBox>
#include <QVBoxLayout>

#include "account/ui/account_tab.h"
#include "app/flow_layout.h"
#include "brand/brand.h"
#include "brand/ui/widgets.h"

namespace quelvane::account_ui {

using namespace quelvane::brand;

namespace {

// The width follows the font's average character: at an average of 7 px, 24 characters give 7 × 24
// + 16 = 184 px. A masked entry shows bullets instead of the typed text.
QLineEdit* make_entry(QWidget* parent, int chars, bool masked) {
    auto* entry = new QLineEdit(parent);
    // Width in average characters plus the entry's own padding.
    entry->setFixedWidth(entry->fontMetrics().averageCharWidth() * chars + 16);
    if (masked) entry->setEchoMode(QLineEdit::Password);
    return entry;
}

}  // namespace

void AccountTab::_build_login_tab() {
    // The cast is unchecked: it relies on add_tab_page giving each page a QVBoxLayout, onto which
    // the two cards are stacked in order.
    QWidget* page = window_.add_tab_page(look_.tab_caption);
    auto* page_layout = static_cast<QVBoxLayout*>(page->layout());

    // Sign-in card.
    QGroupBox* card = make_card(page, look_.card_caption);
    auto* grid = new QGridLayout(card);
    grid->setContentsMargins(10, 10, 10, 10);
    grid->setHorizontalSpacing(8);
    // With no vertical spacing, the gaps between rows come only from the empty rows 1, 3 and 5,
    // which get minimum heights below.
    grid->setVerticalSpacing(0);
    grid->addWidget(make_label(card, QStringLiteral("Email"), 10, Weight::normal, COLORS.muted, COLORS.panel),
                    0, 0, Qt::AlignLeft);
    grid->addWidget(make_label(card, QStringLiteral("Sifre"), 10, Weight::normal, COLORS.muted, COLORS.panel),
                    0, 1, Qt::AlignLeft);
    grid->setRowMinimumHeight(1, 6);
    email_entry = make_entry(card, 24, false);
    email_entry->setObjectName(QStringLiteral("email_entry"));
    pass_entry = make_entry(card, 18, true);
    pass_entry->setObjectName(QStringLiteral("pass_entry"));
    grid->addWidget(email_entry, 2, 0, Qt::AlignLeft);
    grid->addWidget(pass_entry, 2, 1, Qt::AlignLeft);
    grid->setRowMinimumHeight(3, 8);

    QWidget* buttons = make_frame(card, COLORS.panel);
    auto* flow = new app::FlowLayout(buttons, 8);
    // Each button gets an object name, a click connection to one member slot, and its gap in the
    // flow layout; the first has gap 0, and a gap is dropped when its button starts a new line.
    const auto add_button = [&](const char* name, const char* text, ButtonStyle style, int gap,
                                void (AccountTab::*action)()) {
        QPushButton* button = make_button(buttons, QString::fromUtf8(text), style);
        button->setObjectName(QString::fromUtf8(name));
        connect(button, &QPushButton::clicked, this, action);
        flow->addWidget(button, gap);
    };
    add_button("login_button", "Giris Yap", ButtonStyle::Accent, 0, &AccountTab::_do_login);
    add_button("register_button", "Kayit Ol", ButtonStyle::Ghost, 10, &AccountTab::_show_register);
    add_button("google_button", "Google ile Giris", ButtonStyle::Ghost, 20, &AccountTab::_start_google_login);
    add_button("logout_button", "Oturumu Temizle", ButtonStyle::Ghost, 10, &AccountTab::_logout);
    // The button strip spans three columns, and column 2, left empty, takes all the stretch so the
    // entries and buttons keep to the left.
    grid->addWidget(buttons, 4, 0, 1, 3);
    grid->setRowMinimumHeight(5, 10);
    login_status = make_label(card, {}, 10, Weight::normal, COLORS.muted, COLORS.panel);
    login_status->setObjectName(QStringLiteral("login_status"));
    login_status->setWordWrap(true);
    grid->addWidget(login_status, 6, 0, 1, 3);
    grid->setColumnStretch(2, 1);
    page_layout->addWidget(card);
    page_layout->addSpacing(8);

    // Plan card.
    QGroupBox* plan_card = make_card(page, QStringLiteral("Plan Ozeti"));
    auto* column = new QVBoxLayout(plan_card);
    column->setContentsMargins(10, 10, 10, 10);
    column->setSpacing(0);
    plan_label = make_label(plan_card, look_.plan_default, 10, Weight::normal, COLORS.text, COLORS.panel,
                            {.wraplength = 360});
    plan_label->setObjectName(QStringLiteral("plan_label"));
    column->addWidget(plan_label, 0, Qt::AlignLeft);
    column->addSpacing(10);
    second_label = make_label(plan_card, look_.second_default, 9, Weight::normal, look_.second_color,
                              COLORS.panel, {.wraplength = 360});
    second_label->setObjectName(QStringLiteral("second_label"));
    column->addWidget(second_label, 0, Qt::AlignLeft);
    page_layout->addWidget(plan_card);
    page_layout->addSpacing(8);
    page_layout->addStretch(1);
}

}  // namespace quelvane::account_ui
