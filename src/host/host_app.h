#pragma once
// The Host mode window: account, session and device-history tabs on the shared frame.
#include <QLabel>
#include <atomic>

#include "account/ui/account_tab.h"
#include "app/mode_window.h"

namespace quelvane::host {

class HostApp : public app::ModeWindow {
    Q_OBJECT

public:
    explicit HostApp(QWidget* launcher_root = nullptr,
                     app::Dialogs& dialogs = app::system_dialogs(),
                     account_ui::AccountServices services = account_ui::AccountServices());

    // Ends the host's session whatever its state; the close request and sign-out run it first.
    void _stop_session();

    // Set while a client is connected; read by the streamer and the timer from their threads.
    bool streaming() const { return streaming_.load(); }

    account_ui::AccountTab* account() const { return account_; }
    QLabel* offer_label = nullptr;  // the session tab's note

protected:
    void build_tabs() override;
    void end_session() override { _stop_session(); }

private:
    void _build_login_tab();
    void _build_session_tab();
    void _build_devices_tab();

    std::atomic<bool> streaming_{false};
    account_ui::AccountTab* account_ = nullptr;
};

}  // namespace quelvane::host
