/*
 * The Client-mode window builds its look and wires an account tab whose callbacks end the session
 * and update the connect tab's note. It then builds the tabs and restores any saved session.
 * Disconnecting only schedules the viewer widget for deletion.
 */
#include "client/client_app.h"

#include "app/note_card.h"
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

const QString kUpsellDefault =
    QStringLiteral("Baglanti kodu ile oturum baslatip ekrani canli takip edebilirsiniz.");

}  // namespace

ClientApp::ClientApp(QWidget* launcher_root, app::Dialogs& dialogs, account_ui::AccountServices services)
    : ModeWindow(launcher_root, client_look(), dialogs) {
    // The account tab is created before _build_ui because _build_login_tab dereferences account_;
    // its set_note callback writes to upsell_label, which stays null until _build_connect_tab has
    // run.
    account_ = new account_ui::AccountTab(
        *this, account_ui::client_account_look(),
        {.end_session = [this] { _disconnect(); },
         .set_note = [this](const QString& note) { upsell_label->setText(note); },
         .note_default = kUpsellDefault,
         .after_sign_in = {},
         .after_sign_out = {}},
        std::move(services));
    _build_ui();
    account_->_restore_session();
}

void ClientApp::build_tabs() {
    _build_login_tab();
    _build_connect_tab();
}

void ClientApp::_build_login_tab() { account_->_build_login_tab(); }

void ClientApp::_build_connect_tab() {
    QWidget* page = add_tab_page(QStringLiteral("Baglan"));
    upsell_label = app::add_note_card(page, QStringLiteral("Baglanti Notu"), kUpsellDefault);
    upsell_label->setObjectName(QStringLiteral("upsell_label"));
}

void ClientApp::_disconnect() { _close_viewer(); }

void ClientApp::_close_viewer() {
    // deleteLater defers the deletion to the event loop, and the pointer is cleared so that any
    // repeated call returns here and does nothing.
    if (!viewer_) return;
    viewer_->deleteLater();
    viewer_ = nullptr;
}

}  // namespace quelvane::client
