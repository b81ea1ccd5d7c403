/*
 * Drives the account tab's password sign-in, Google sign-in, saved-session restore, sign-out and
 * registration. Each network step runs on a background worker started with app::start_worker. The
 * worker fills the window's shared signed-in state and saves the session, then posts
 * _on_login_success back through the window's poster. That call updates the labels, runs the
 * mode's after-sign-in step and switches tabs. Failures come back as status text through
 * status_poster, so widgets are changed in posted callbacks and not on the workers.
 */
#include "account/ui/account_tab.h"

#include <QTabWidget>

#include "account/session_store.h"
#include "account/ui/register_dialog.h"
#include "app/background_worker.h"
#include "backend/backend_error.h"
#include "backend/backend_records.h"
#include "brand/brand.h"
#include "brand/plan_catalogue.h"
#include "brand/ui/widgets.h"

namespace quelvane::account_ui {

using namespace quelvane::brand;

namespace {

QString qstr(const std::string& s) { return QString::fromStdString(s); }
// A string_view need not end in a null, so its data and size are passed explicitly.
QString qstr(std::string_view s) { return QString::fromUtf8(s.data(), qsizetype(s.size())); }

// A record's key when it holds text; `fallback` otherwise.
std::string text_field(const Json& record, const char* key, const std::string& fallback = "") {
    if (!record.is_object()) return fallback;
    const auto it = record.find(key);
    return it != record.end() && it->is_string() ? it->get<std::string>() : fallback;
}

// The plan id as the user info record has it: "free" when absent.
Json plan_of(const Json& info) {
    // A plan of any JSON type is passed on as it is; only a missing key defaults to "free".
    if (!info.is_object() || !info.contains("plan")) return "free";
    return info["plan"];
}

Json limits_of(const Json& info) {
    if (!info.is_object() || !info.contains("limits")) return Json::object();
    return info["limits"];
}

std::string plan_text(const Json& plan) {
    // A plan id that is not a string, such as 3, is logged as its JSON text "3".
    return plan.is_string() ? plan.get<std::string>() : to_json_text(plan);
}

}  // namespace

// Parented to the window, so Qt deletes the tab with it; this keeps the window_ reference valid
// for the tab's whole life.
AccountTab::AccountTab(app::ModeWindow& window, AccountLook look, AccountModeSteps steps,
                       AccountServices services)
    : QObject(&window),
      window_(window),
      look_(std::move(look)),
      steps_(std::move(steps)),
      services_(std::move(services)) {}

void AccountTab::set_status(const QString& text, std::string_view colour) {
    login_status->setText(text);
    set_text_color(login_status, colour);
}

std::function<void(const QString&, std::string_view)> AccountTab::status_poster() {
    // Runs only while the window lives; the tab is the window's child.
    return [poster = window_.poster(), this](const QString& text, std::string_view colour) {
        poster->post([this, text, colour] { set_status(text, colour); });
    };
}

void AccountTab::_do_login() {
    // The email is trimmed, but the password is used exactly as typed.
    const QString email = email_entry->text().trimmed();
    const QString password = pass_entry->text();
    if (email.isEmpty() || password.isEmpty()) {
        window_.dialogs().error(&window_, QStringLiteral("Hata"), QStringLiteral("Email ve sifre girin."));
        return;
    }
    set_status(QStringLiteral("Giris yapiliyor..."), COLORS.muted);
    // Everything the worker needs is captured by copy; the email and password are converted to
    // std::string before the worker starts.
    app::start_worker([state = window_.signed_in(), backend = services_.backend,
                       poster = window_.poster(), status = status_poster(), this,
                       email = email.toStdString(), password = password.toStdString()] {
        // _login_thread
        try {
            // The token is stored before get_me, and the session is saved only after the user info
            // loads. A failed get_me therefore leaves no saved file, but the token stays in the
            // shared state.
            const auto token = read_access_token(backend.login(email, password));
            if (!token) throw BackendError("Sunucu yanitinda access_token yok.");
            state->set_token(*token);
            state->set_user_info(backend.get_me(*token));
            save_session(*token, email);
            poster->post([this] { _on_login_success(); });
        } catch (const std::exception& error) {
            // Every failure, a missing token included, reaches the user as status text; the shared
            // state is not cleared here.
            status(QStringLiteral("Hata: ") + QString::fromUtf8(error.what()), COLORS.danger);
        }
    });
}

void AccountTab::_start_google_login() {
    set_status(QStringLiteral("Google girisi baslatiliyor..."), COLORS.muted);
    app::start_worker([state = window_.signed_in(), backend = services_.backend,
                       google = services_.google_login, poster = window_.poster(),
                       status = status_poster(), this] {
        // _google_login_thread
        try {
            // Blocks this worker for up to the sign-in timeout; a GoogleSignInError message is
            // shown unchanged by the catch below.
            const GoogleSignInResult result = google();
            state->set_token(result.access_token);
            const Json me = backend.get_me(result.access_token);
            state->set_user_info(me);
            // The saved email comes from the server's user record and is empty when the record has
            // none.
            save_session(result.access_token, text_field(me, "email"));
            poster->post([this] { _on_login_success(); });
        } catch (const std::exception& error) {
            status(QStringLiteral("Hata: ") + QString::fromUtf8(error.what()), COLORS.danger);
        }
    });
}

void AccountTab::_on_login_success() {
    const std::optional<Json> info = window_.signed_in()->user_info();
    // user_info is read again on the UI thread, because a sign-out that ran earlier may already
    // have cleared it.
    if (!info) return;  // signed out while the worker finished
    const Json plan = plan_of(*info);
    const Json limits = limits_of(*info);
    const PlanMeta& meta = get_plan_meta(plan);
    // Only a JSON true counts as enabled; a string "true" or the number 1 shows the feature as
    // off.
    const bool files = limits.is_object() && limits.contains("file_transfer") &&
                       limits["file_transfer"] == true;

    set_status(look_.welcome + qstr(text_field(*info, "email")), COLORS.success);
    QString summary = qstr(plan_summary(plan, limits));
    if (look_.show_file_transfer) {
        summary += QStringLiteral(" | Dosya aktarimi: ") + (files ? "Acik" : "Kapali");
    }
    plan_label->setText(summary);
    second_label->setText(qstr(meta.sales));
    if (steps_.set_note) steps_.set_note(qstr(meta.pitch));
    window_.log("Giris basarili. Aktif plan: " + plan_text(plan));
    if (steps_.after_sign_in) steps_.after_sign_in();
    // Switches the window's notebook to the tab at index 1 after every sign-in.
    window_.notebook()->setCurrentIndex(1);
}

void AccountTab::_restore_session() {
    const Json saved = load_saved_session();
    const std::string token = text_field(saved, "access_token");
    // Without a saved token there is nothing to restore, and the tab stays signed out with no
    // message.
    if (token.empty()) return;
    email_entry->setText(qstr(text_field(saved, "email")));
    set_status(QStringLiteral("Kayitli oturum kontrol ediliyor..."), COLORS.muted);
    app::start_worker([state = window_.signed_in(), backend = services_.backend,
                       poster = window_.poster(), status = status_poster(), this, token] {
        // _restore_session_thread
        try {
            // The saved token counts as valid only if get_me succeeds with it.
            state->set_token(token);
            state->set_user_info(backend.get_me(token));
            poster->post([this] { _on_login_success(); });
        } catch (const std::exception&) {
            // Any failure, network errors included, clears the shared state and deletes the saved
            // file, so the next start does not try that token again; a failed delete is ignored.
            state->clear();
            try {
                clear_session();
            } catch (const std::exception&) {
            }
            status(QStringLiteral("Kayitli oturum bulunamadi."), COLORS.muted);
        }
    });
}

void AccountTab::_logout() {
    // The mode's end_session step runs first, while the shared state still holds the token.
    if (steps_.end_session) steps_.end_session();
    window_.signed_in()->clear();
    // A failed delete is only logged, so sign-out still resets the labels.
    try {
        clear_session();
    } catch (const std::exception& error) {
        window_.log(std::string("Kayitli oturum silinemedi: ") + error.what());
    }
    set_status(QStringLiteral("Oturum temizlendi."), COLORS.success);
    plan_label->setText(look_.plan_default);
    second_label->setText(look_.second_default);
    if (steps_.set_note) steps_.set_note(steps_.note_default);
    if (steps_.after_sign_out) steps_.after_sign_out();
}

void AccountTab::_show_register() {
    // Parented to the window; register_window is overwritten each time the dialog is opened.
    auto* dialog = new RegisterDialog(&window_, look_.register_subtitle);
    register_window = dialog;
    connect(dialog->register_button, &QPushButton::clicked, this, [this, dialog] {
        // do_register: the entries go as typed; the server judges them.
        dialog->set_status(QStringLiteral("Kayit olusturuluyor..."), COLORS.muted);
        // Runs on the UI thread, so the entries are read here and handed to the worker as values.
        // typed_email keeps the QString so the sign-in entry can be filled in later.
        start_register(dialog, dialog->email_entry->text().toStdString(),
                       dialog->pass_entry->text().toStdString(),
                       dialog->name_entry->text().toStdString(), dialog->email_entry->text());
    });
    dialog->show();
}

void AccountTab::start_register(QPointer<RegisterDialog> dialog, std::string email,
                                std::string password, std::string full_name, QString typed_email) {
    // dialog is a QPointer, so if the dialog is destroyed before the worker finishes, the posted
    // callbacks see null and leave it alone.
    app::start_worker([backend = services_.backend, poster = window_.poster(), this, dialog,
                       email = std::move(email), password = std::move(password),
                       full_name = std::move(full_name), typed_email = std::move(typed_email)] {
        try {
            backend.register_account(email, password, full_name);
            poster->post([this, dialog, typed_email] {
                // Rewrapped as QPointer<QWidget>, which is still null if the dialog was destroyed
                // in the meantime.
                _on_register_success(QPointer<QWidget>(dialog.data()), typed_email);
            });
        } catch (const std::exception& error) {
            const QString text = QStringLiteral("Hata: ") + QString::fromUtf8(error.what());
            poster->post([dialog, text] {
                if (dialog) dialog->set_status(text, COLORS.danger);
            });
        }
    });
}

void AccountTab::_on_register_success(QPointer<QWidget> dialog, const QString& email) {
    email_entry->setText(email);
    // The password entry is cleared, so the user types the password again after verifying the
    // email.
    pass_entry->clear();
    if (dialog) dialog->close();
    window_.dialogs().info(&window_, QStringLiteral("Kayit Tamamlandi"),
                           QStringLiteral("Hesabiniz olusturuldu.\n\n"
                                          "Lutfen email adresinizi dogrulayin ve ardindan giris yapin."));
}

}  // namespace quelvane::account_ui
