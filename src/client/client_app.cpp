#include "client/client_app.h"

#include "brand/brand.h"

namespace quelvane::client {

namespace {

app::ModeLook client_look() {
    return {.mode_name = QStringLiteral("Client"),
            .pill_text = QStringLiteral("CLIENT DESK"),
            .pill_bg = brand::COLORS.accent_alt,
            .log_tab = QStringLiteral("Baglanti Logu"),
            .log_group = QStringLiteral("Canli Olaylar"),
            .log_color = "#9dd7ff"};
}

}  // namespace

ClientApp::ClientApp(QWidget* launcher_root, app::Dialogs& dialogs)
    : ModeWindow(launcher_root, client_look(), dialogs) {
    _build_ui();
}

void ClientApp::build_tabs() {
    _build_login_tab();
    _build_connect_tab();
}

void ClientApp::_build_login_tab() { add_tab_page(QStringLiteral("Giris ve Hesap")); }

void ClientApp::_build_connect_tab() { add_tab_page(QStringLiteral("Baglan")); }

void ClientApp::_disconnect() { _close_viewer(); }

void ClientApp::_close_viewer() {
    if (!viewer_) return;
    viewer_->deleteLater();
    viewer_ = nullptr;
}

}  // namespace quelvane::client
