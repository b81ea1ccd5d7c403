/*
 * Implements Dialogs with Qt's static message-box and file-dialog calls, each of which blocks
 * until the user closes it.
 */
#include "app/dialogs.h"

#include <QFileDialog>
#include <QMessageBox>

namespace quelvane::app {
namespace {

class QtDialogs final : public Dialogs {
public:
    void info(QWidget* parent, const QString& title, const QString& text) override {
        QMessageBox::information(parent, title, text);
    }
    void warning(QWidget* parent, const QString& title, const QString& text) override {
        QMessageBox::warning(parent, title, text);
    }
    void error(QWidget* parent, const QString& title, const QString& text) override {
        QMessageBox::critical(parent, title, text);
    }
    QString open_file(QWidget* parent, const QString& title) override {
        return QFileDialog::getOpenFileName(parent, title);
    }
};

}  // namespace

Dialogs& system_dialogs() {
    // A function-local static: created on the first call, after which the same object is returned
    // for the rest of the process.
    static QtDialogs dialogs;
    return dialogs;
}

}  // namespace quelvane::app
