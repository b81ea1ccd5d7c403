/*
 * Builds the modal register dialog as one column on a panel-coloured body: a title, the given
 * subtitle, name, email and password fields, a status line and the register button. Nothing is
 * connected to the button here, so the code that opens the dialog wires it and reports back
 * through set_status. The final size is at least 360 × 260 in each direction: a size hint of 330 ×
 * 340 gives 360 × 340.
 */
#include "account/ui/register_dialog.h"

#include <QVBoxLayout>

#include "brand/brand.h"
#include "brand/ui/widgets.h"

namespace quelvane::account_ui {

using namespace quelvane::brand;

namespace {

// Puts a caption above an entry at least 36 average characters wide and leaves 10 px after it, so
// fields appear in the order they are added.
QLineEdit* add_field(QWidget* body, QVBoxLayout* column, const QString& caption, bool masked) {
    column->addWidget(make_label(body, caption, 10, Weight::normal, COLORS.muted, COLORS.panel), 0,
                      Qt::AlignLeft);
    auto* entry = new QLineEdit(body);
    entry->setMinimumWidth(entry->fontMetrics().averageCharWidth() * 36);
    if (masked) entry->setEchoMode(QLineEdit::Password);
    column->addWidget(entry);
    column->addSpacing(10);
    return entry;
}

}  // namespace

RegisterDialog::RegisterDialog(QWidget* parent, const QString& subtitle) : QDialog(parent) {
    setWindowTitle(QStringLiteral("%1 Kayit").arg(qtext(APP_NAME)));
    // Closing destroys the dialog, so any pointer kept to it has to be a QPointer, as AccountTab's
    // register_window is, which then turns null.
    setAttribute(Qt::WA_DeleteOnClose);
    // Input to the mode window waits while the dialog is open.
    setWindowModality(Qt::WindowModal);
    set_background(this, COLORS.panel);

    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    QWidget* body = make_frame(this, COLORS.panel);
    outer->addWidget(body);
    auto* column = new QVBoxLayout(body);
    column->setContentsMargins(18, 18, 18, 18);
    column->setSpacing(0);
    column->addWidget(make_label(body, QStringLiteral("Yeni Hesap"), 16, Weight::bold, COLORS.text,
                                 COLORS.panel),
                      0, Qt::AlignLeft);
    column->addSpacing(4);
    column->addWidget(make_label(body, subtitle, 10, Weight::normal, COLORS.muted, COLORS.panel,
                                 {.wraplength = 300}),
                      0, Qt::AlignLeft);
    column->addSpacing(14);
    name_entry = add_field(body, column, QStringLiteral("Ad Soyad"), false);
    email_entry = add_field(body, column, QStringLiteral("Email"), false);
    pass_entry = add_field(body, column, QStringLiteral("Sifre"), true);
    column->addSpacing(4);
    status_label = make_label(body, {}, 10, Weight::normal, COLORS.muted, COLORS.panel);
    column->addWidget(status_label, 0, Qt::AlignLeft);
    column->addSpacing(10);
    register_button = make_button(body, QStringLiteral("Kayit Ol"), ButtonStyle::Accent);
    column->addWidget(register_button, 0, Qt::AlignLeft);
    column->addStretch(1);

    // 360 x 260 cannot hold the fields at any usual font: the dialog keeps that size where it
    // can and grows to its content where it must, so the button is never cut off.
    setFixedSize(sizeHint().expandedTo(QSize(360, 260)));
}

// Text and colour are set together, so a new message never keeps the colour of the previous one.
void RegisterDialog::set_status(const QString& text, std::string_view colour) {
    status_label->setText(text);
    set_text_color(status_label, colour);
}

}  // namespace quelvane::account_ui
