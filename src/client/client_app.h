#pragma once
// The Client mode window: account and connect tabs on the shared frame.
#include <QLabel>

#include "account/ui/account_tab.h"
#include "app/mode_window.h"

namespace quelvane::client {

class ClientApp : public app::ModeWindow {
    Q_OBJECT

public:
    explicit ClientApp(QWidget* launcher_root = nullptr,
                       app::Dialogs& dialogs = app::system_dialogs(),
                       account_ui::AccountServices services = account_ui::AccountServices());

    // Leaves the room whatever the state; the close request and sign-out run it first.
    void _disconnect();

    account_ui::AccountTab* account() const { return account_; }
    QLabel* upsell_label = nullptr;  // the connect tab's note

protected:
    void build_tabs() override;
    void end_session() override { _disconnect(); }

private:
    void _build_login_tab();
    void _build_connect_tab();
    void _close_viewer();

    QWidget* viewer_ = nullptr;
    account_ui::AccountTab* account_ = nullptr;
};

}  // namespace quelvane::client
