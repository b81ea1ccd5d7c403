#pragma once
// Message boxes and the file-open dialog, behind an interface that tests replace with a recorder.
// UI thread only.
#include <QString>
#include <QWidget>

namespace quelvane::app {

class Dialogs {
public:
    virtual ~Dialogs() = default;
    virtual void info(QWidget* parent, const QString& title, const QString& text) = 0;
    virtual void warning(QWidget* parent, const QString& title, const QString& text) = 0;
    virtual void error(QWidget* parent, const QString& title, const QString& text) = 0;
    // The chosen file's path, or empty when the user cancelled.
    virtual QString open_file(QWidget* parent, const QString& title) = 0;
};

// Modal Qt message boxes and the platform's file dialog. Stateless.
Dialogs& system_dialogs();

}  // namespace quelvane::app
