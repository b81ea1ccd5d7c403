#pragma once
// The modal register dialog: name, email, password, a status line and "Kayit Ol".
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace quelvane::account_ui {

class RegisterDialog : public QDialog {
    Q_OBJECT

public:
    RegisterDialog(QWidget* parent, const QString& subtitle);

    void set_status(const QString& text, std::string_view colour);

    QLineEdit* name_entry = nullptr;
    QLineEdit* email_entry = nullptr;
    QLineEdit* pass_entry = nullptr;
    QLabel* status_label = nullptr;
    QPushButton* register_button = nullptr;
};

}  // namespace quelvane::account_ui
