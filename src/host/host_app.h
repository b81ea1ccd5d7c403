#pragma once
// The Host mode window: account, session and device-history tabs on the shared frame.
#include <atomic>

#include "app/mode_window.h"

namespace quelvane::host {

class HostApp : public app::ModeWindow {
    Q_OBJECT

public:
    explicit HostApp(QWidget* launcher_root = nullptr,
                     app::Dialogs& dialogs = app::system_dialogs());

    // Ends the host's session whatever its state; the close request and sign-out run it first.
    void _stop_session();

    // Set while a client is connected; read by the streamer and the timer from their threads.
    bool streaming() const { return streaming_.load(); }

protected:
    void build_tabs() override;
    void end_session() override { _stop_session(); }

private:
    void _build_login_tab();
    void _build_session_tab();
    void _build_devices_tab();

    std::atomic<bool> streaming_{false};
};

}  // namespace quelvane::host
