#include "host/host_app.h"

#include "brand/brand.h"

namespace quelvane::host {

namespace {

app::ModeLook host_look() {
    return {.mode_name = QStringLiteral("Host"),
            .pill_text = QStringLiteral("HOST CONSOLE"),
            .pill_bg = brand::COLORS.accent,
            .log_tab = QStringLiteral("Operasyon Logu"),
            .log_group = QStringLiteral("Canli Akis"),
            .log_color = "#a7f3d0"};
}

}  // namespace

HostApp::HostApp(QWidget* launcher_root, app::Dialogs& dialogs)
    : ModeWindow(launcher_root, host_look(), dialogs) {
    _build_ui();
}

void HostApp::build_tabs() {
    _build_login_tab();
    _build_session_tab();
    _build_devices_tab();
}

void HostApp::_build_login_tab() { add_tab_page(QStringLiteral("Giris ve Plan")); }

void HostApp::_build_session_tab() { add_tab_page(QStringLiteral("Oturum")); }

void HostApp::_build_devices_tab() { add_tab_page(QStringLiteral("Gecmis Cihazlar")); }

void HostApp::_stop_session() {
    streaming_.store(false);
    log("Oturum sonlandirildi.");
}

}  // namespace quelvane::host
