#pragma once
// The account tab of both mode windows: email and Google sign-in, registration, the restore of
// the saved session at start, sign-out, and the plan summary.
//
// Threads: every method runs on the UI thread. The workers it starts touch no widget: they write
// the window's shared signed-in state, call the backend and the session store, and post their
// results through the window's UiPoster (dropped once the window is gone).
#include <QLabel>
#include <QLineEdit>
#include <QObject>
#include <QPointer>
#include <functional>

#include "account/google_sign_in.h"
#include "account/ui/account_look.h"
#include "app/mode_window.h"
#include "backend/backend_client.h"

namespace quelvane::account_ui {

class RegisterDialog;

// The backend roads the tab takes; tests point them at their own server.
struct AccountServices {
    BackendClient backend = BackendClient();
    std::function<GoogleSignInResult()> google_login = [] { return login_with_google(); };
};

// The mode window's own steps inside sign-in and sign-out. Empty ones are skipped.
struct AccountModeSteps {
    std::function<void()> end_session;              // _stop_session / _disconnect
    std::function<void(const QString&)> set_note;   // the note label on the second tab
    QString note_default;
    std::function<void()> after_sign_in;            // host: load the device history
    std::function<void()> after_sign_out;           // host: empty the devices status
};

class AccountTab : public QObject {
    Q_OBJECT

public:
    AccountTab(app::ModeWindow& window, AccountLook look, AccountModeSteps steps,
               AccountServices services = AccountServices());

    // Builds the tab as the window's first notebook page.
    void _build_login_tab();

    void _do_login();
    void _start_google_login();
    void _on_login_success();
    void _show_register();
    void _on_register_success(QPointer<QWidget> register_window, const QString& email);
    void _restore_session();
    void _logout();

    QLineEdit* email_entry = nullptr;
    QLineEdit* pass_entry = nullptr;
    QLabel* login_status = nullptr;
    QLabel* plan_label = nullptr;
    QLabel* second_label = nullptr;  // sales_label (host) / support_label (client)
    QPointer<RegisterDialog> register_window;

private:
    void set_status(const QString& text, std::string_view colour);
    // Posts a status line for this tab from a worker.
    std::function<void(const QString&, std::string_view)> status_poster();
    void start_register(QPointer<RegisterDialog> dialog, std::string email, std::string password,
                        std::string full_name, QString typed_email);

    app::ModeWindow& window_;
    AccountLook look_;
    AccountModeSteps steps_;
    AccountServices services_;
};

}  // namespace quelvane::account_ui
