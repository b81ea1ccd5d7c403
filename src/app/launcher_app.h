#pragma once
// The launcher: the program's first window. It brands, switches its own texts between Turkish
// and English, and opens the Host or Client mode window as its child. UI thread only.
#include <QLabel>
#include <QPushButton>
#include <QWidget>
#include <functional>
#include <string>

#include "app/dialogs.h"
#include "app/mode_card.h"
#include "app/mode_window.h"

namespace quelvane::app {

// Builds a mode window under the launcher; may throw when the window cannot be built.
using ModeFactory = std::function<ModeWindow*(QWidget* launcher_root)>;

class LauncherApp : public QWidget {
    Q_OBJECT

public:
    LauncherApp(ModeFactory host_factory, ModeFactory client_factory,
                Dialogs& dialogs = system_dialogs());

    // Shows the launcher and runs the main loop until the launcher is closed.
    int run();

    void _set_lang(const std::string& lang);
    const std::string& lang() const { return lang_; }
    void _launch_host();
    void _launch_client();

    QWidget* shell = nullptr;
    QLabel* title_label = nullptr;
    QLabel* tagline_label = nullptr;
    QLabel* subtitle_label = nullptr;
    QLabel* slug_badge = nullptr;
    QPushButton* tr_button = nullptr;
    QPushButton* en_button = nullptr;
    ModeCard host_card;
    ModeCard client_card;

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void _build_ui();
    void _refresh_copy();
    void _refresh_card(ModeCard& card, std::string_view title, std::string_view subtitle,
                       std::string_view body);
    void launch(const ModeFactory& factory);

    ModeFactory host_factory_;
    ModeFactory client_factory_;
    Dialogs& dialogs_;
    std::string lang_ = "tr";
};

}  // namespace quelvane::app
