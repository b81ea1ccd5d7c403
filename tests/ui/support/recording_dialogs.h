#pragma once
// Records every message box and answers file dialogs from a preset, so tests never block.
#include <QString>
#include <vector>

#include "app/dialogs.h"

namespace quelvane::test {

struct DialogCall {
    QString kind;  // "info", "warning", "error", "open_file"
    QString title;
    QString text;
};

class RecordingDialogs final : public app::Dialogs {
public:
    void info(QWidget*, const QString& title, const QString& text) override;
    void warning(QWidget*, const QString& title, const QString& text) override;
    void error(QWidget*, const QString& title, const QString& text) override;
    QString open_file(QWidget*, const QString& title) override;

    std::vector<DialogCall> calls;
    QString next_file;  // what open_file answers
};

}  // namespace quelvane::test
