/*
 * Builds the Host mode window on the shared ModeWindow frame. The constructor first creates the
 * account tab and gives it callbacks into this window, then runs _build_ui, and only after that
 * restores a saved session. build_tabs, the frame's override hook, adds the login, session and
 * device-history pages in that order. The account tab ends sessions through _stop_session and
 * writes its notes into offer_label, which the session page creates.
 */
#include "host/host_app.h"

#include "app/note_card.h"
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

const QString kOfferDefault = QStringLiteral("Oturum kodu olusturup aninda baglanti baslatabilirsiniz.");

}  // namespace

HostApp::HostApp(QWidget* launcher_root, app::Dialogs& dialogs, account_ui::AccountServices services)
    : ModeWindow(launcher_root, host_look(), dialogs) {
    // The set_note callback writes through offer_label, which stays null until _build_session_tab
    // has run inside _build_ui, so this callback must not fire before then.
    account_ = new account_ui::AccountTab(
        *this, account_ui::host_account_look(),
        {.end_session = [this] { _stop_session(); },
         .set_note = [this](const QString& note) { offer_label->setText(note); },
         .note_default = kOfferDefault,
         .after_sign_in = {},
         .after_sign_out = {}},
        std::move(services));
    _build_ui();
    // Restoring comes after the UI is built, so any callback it uses finds offer_label already
    // created.
    account_->_restore_session();
}

void HostApp::build_tabs() {
    _build_login_tab();
    _build_session_tab();
    _build_devices_tab();
}

void HostApp::_build_login_tab() { account_->_build_login_tab(); }

void HostApp::_build_session_tab() {
    QWidget* page = add_tab_page(QStringLiteral("Oturum"));
    offer_label = app::add_note_card(page, QStringLiteral("Oturum Notu"), kOfferDefault);
    offer_label->setObjectName(QStringLiteral("offer_label"));
}

void HostApp::_build_devices_tab() { add_tab_page(QStringLiteral("Gecmis Cihazlar")); }

void HostApp::_stop_session() {
    // Only clears the flag that other threads read through streaming(), then logs the end.
    streaming_.store(false);
    log("Oturum sonlandirildi.");
}

}  // namespace quelvane::host
