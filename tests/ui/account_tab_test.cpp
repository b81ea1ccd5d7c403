// The account tab of both mode windows against the real server on loopback.
#include <QApplication>
#include <QDir>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <thread>

#include "account/session_store.h"
#include "account/ui/register_dialog.h"
#include "client/client_app.h"
#include "closed_port.h"
#include "headless_chromium.h"
#include "host/host_app.h"
#include "support/fixture.h"
#include "support/recording_dialogs.h"

using namespace quelvane;
using account_ui::AccountServices;
using account_ui::AccountTab;

namespace {

constexpr auto kWait = 15000;  // ms: a worker's round trip to the loopback server
// The one password given to every account these tests create; the sign-in tests reuse it for the
// account made in initTestCase.
const char* kPassword = "dogru-sifre-1";

// Status colours are checked through the label palette's WindowText entry and compared against
// fixed hex colours.
QColor colour_of(QLabel* label) { return label->palette().color(QPalette::WindowText); }

// Empty lines are skipped, so a trailing newline does not make the result empty; an empty log
// gives an empty QString.
QString last_log_line(const app::ModeWindow& window) {
    const QStringList lines = window.log_text()->toPlainText().split('\n', Qt::SkipEmptyParts);
    return lines.isEmpty() ? QString() : lines.last();
}

}  // namespace

// One backend process serves every test, because initTestCase runs once. APPDATA and the dialog
// recorder are replaced before each test in init, so saved sessions and recorded dialogs never
// carry over between tests.
class AccountTabTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() {
        // The account signed up here is shared by many tests. The refused-registration test
        // depends on its email already being taken.
        backend_ = std::make_unique<test::Backend>(std::vector<std::string>{"--dev-auth"});
        base_ = backend_->http_base();
        backend_->sign_up("ayse@example.com", kPassword);
    }

    void init() {
        appdata_ = std::make_unique<QTemporaryDir>();
        // Each test gets a fresh APPDATA, so session_file() starts out absent. The saved-session
        // assertions rely on that.
        qputenv("APPDATA", appdata_->path().toUtf8());
        dialogs_ = std::make_unique<test::RecordingDialogs>();
    }

    void cleanup() {
        // Destroys objects whose deletion was deferred, such as closed dialogs, while this test's
        // APPDATA is still set.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        qunsetenv("APPDATA");
    }

    void registration_fills_the_email_and_signs_nobody_in() {
        host::HostApp window(nullptr, *dialogs_, services());
        AccountTab& tab = *window.account();
        // A password typed before registering must be cleared once registration succeeds; the
        // empty check below depends on this value.
        tab.pass_entry->setText("eski");
        tab._show_register();
        QPointer<account_ui::RegisterDialog> dialog = tab.register_window;
        QVERIFY(dialog);
        QVERIFY(dialog->isVisible());
        QCOMPARE(dialog->windowTitle(), "Quelvane Remote Kayit");
        QVERIFY(dialog->width() >= 360 && dialog->height() >= 260);
        QVERIFY(dialog->register_button->geometry().bottom() < dialog->height());
        dialog->name_entry->setText("Yeni Kisi");
        dialog->email_entry->setText("yeni@example.com");
        dialog->pass_entry->setText(kPassword);
        QTest::mouseClick(dialog->register_button, Qt::LeftButton);
        // This status is set synchronously by the click. The result comes later from a worker, so
        // the next check polls the recorder.
        QCOMPARE(dialog->status_label->text(), "Kayit olusturuluyor...");
        QTRY_VERIFY_WITH_TIMEOUT(!dialogs_->calls.empty(), kWait);
        QCOMPARE(dialogs_->calls[0].kind, "info");
        QCOMPARE(dialogs_->calls[0].title, "Kayit Tamamlandi");
        QCOMPARE(dialogs_->calls[0].text,
                 "Hesabiniz olusturuldu.\n\nLutfen email adresinizi dogrulayin ve ardindan giris yapin.");
        QCOMPARE(tab.email_entry->text(), "yeni@example.com");
        QVERIFY(tab.pass_entry->text().isEmpty());
        // The QPointer goes null only when the dialog is deleted, which happens after the info
        // dialog; hence the polling check.
        QTRY_VERIFY(dialog.isNull());
        QVERIFY(!window.signed_in()->token());
        // Registration leaves the user signed out, with no token and no session file written.
        QVERIFY(!QFile::exists(QString::fromStdString(session_file().string())));
    }

    void a_refused_registration_keeps_the_dialog_open_with_the_reason() {
        client::ClientApp window(nullptr, *dialogs_, services());
        window.account()->_show_register();
        auto* dialog = window.account()->register_window.data();
        // The account from initTestCase holds this email, so the server refuses it. The error
        // stays in the dialog, and no message box is recorded.
        dialog->email_entry->setText("ayse@example.com");  // taken
        dialog->pass_entry->setText(kPassword);
        QTest::mouseClick(dialog->register_button, Qt::LeftButton);
        QTRY_COMPARE_WITH_TIMEOUT(dialog->status_label->text(), "Hata: Bu email adresi zaten kayitli.", kWait);
        QCOMPARE(colour_of(dialog->status_label), QColor("#ff7a90"));
        QVERIFY(dialog->isVisible());
        QVERIFY(dialogs_->calls.empty());
    }

    void password_sign_in_fills_both_windows_per_mode_data() {
        // The same sign-in test runs once for each mode window.
        QTest::addColumn<bool>("host");
        QTest::newRow("host") << true;
        QTest::newRow("client") << false;
    }

    void password_sign_in_fills_both_windows_per_mode() {
        QFETCH(bool, host);
        // make_window returns a new raw window; unique_ptr owns it and deletes it at the end of
        // the row.
        std::unique_ptr<app::ModeWindow> window(make_window(host));
        AccountTab& tab = account(*window, host);
        // Leading and trailing whitespace around the email checks trimming. The saved session must
        // hold the bare address.
        tab.email_entry->setText("  ayse@example.com \t");
        tab.pass_entry->setText(kPassword);
        QTest::mouseClick(window->findChild<QPushButton*>("login_button"), Qt::LeftButton);
        QCOMPARE(tab.login_status->text(), "Giris yapiliyor...");
        const QString welcome = host ? "Hos geldiniz, ayse@example.com" : "Giris basarili: ayse@example.com";
        QTRY_COMPARE_WITH_TIMEOUT(tab.login_status->text(), welcome, kWait);
        QCOMPARE(colour_of(tab.login_status), QColor("#8be28b"));
        const QString summary = "Free | 0 TL | Sure: 15 dk | Es zamanli oturum: 1";
        // Both modes show the same plan summary, but the client adds the file-transfer suffix. The
        // pro test checks the other value of that suffix.
        QCOMPARE(tab.plan_label->text(), host ? summary : summary + " | Dosya aktarimi: Kapali");
        QCOMPARE(tab.second_label->text(), "Demo, kesif ve ilk kurulum gorusmeleri icin kullanin.");
        QCOMPARE(note(*window, host)->text(), "Kisa denemeler ve ilk musteri sunumlari icin uygun.");
        QVERIFY(last_log_line(*window).endsWith("| Giris basarili. Aktif plan: free"));
        // A successful sign-in switches the notebook to tab 1; a failed one leaves it on tab 0.
        QCOMPARE(window->notebook()->currentIndex(), 1);
        // The trimmed email is what is saved, beside the token the window now holds.
        const Json saved = load_saved_session();
        QCOMPARE(QString::fromStdString(saved.value("email", "")), "ayse@example.com");
        QCOMPARE(saved.value("access_token", ""), window->signed_in()->token().value_or("?"));
        QCOMPARE(window->signed_in()->user_info()->value("email", ""), "ayse@example.com");
    }

    void the_client_shows_file_transfer_as_the_plan_allows() {
        backend_->sign_up("pro@example.com", kPassword);
        // The admin command runs the server binary to completion. Exit code 0 means the plan
        // change was applied before this window signs in.
        QCOMPARE(backend_->admin({"user", "set-plan", "pro@example.com", "pro"}).exit_code, 0);
        client::ClientApp window(nullptr, *dialogs_, services());
        window.account()->email_entry->setText("pro@example.com");
        window.account()->pass_entry->setText(kPassword);
        window.account()->_do_login();
        QTRY_VERIFY_WITH_TIMEOUT(window.account()->plan_label->text().startsWith("Pro | 349 TL/ay"), kWait);
        QVERIFY(window.account()->plan_label->text().endsWith(" | Dosya aktarimi: Acik"));
        QVERIFY(last_log_line(window).endsWith("Aktif plan: pro"));
    }

    void a_wrong_password_shows_the_servers_reason() {
        host::HostApp window(nullptr, *dialogs_, services());
        window.account()->email_entry->setText("ayse@example.com");
        window.account()->pass_entry->setText("yanlis-sifre");
        window.account()->_do_login();
        QTRY_COMPARE_WITH_TIMEOUT(window.account()->login_status->text(), "Hata: Email veya sifre hatali.", kWait);
        QCOMPARE(colour_of(window.account()->login_status), QColor("#ff7a90"));
        QVERIFY(!window.signed_in()->user_info());
        QCOMPARE(window.notebook()->currentIndex(), 0);
        // A failed sign-in writes no session, so loading it gives an empty value.
        QVERIFY(load_saved_session().empty());
    }

    void empty_fields_ask_for_both_without_a_request_data() {
        QTest::addColumn<QString>("email");
        QTest::addColumn<QString>("password");
        // The spaces-only email counts as empty, which shows that the email is trimmed before the
        // check.
        QTest::newRow("spaces only") << "   " << kPassword;
        QTest::newRow("no password") << "ayse@example.com" << "";
        QTest::newRow("both empty") << "" << "";
    }

    void empty_fields_ask_for_both_without_a_request() {
        QFETCH(QString, email);
        QFETCH(QString, password);
        client::ClientApp window(nullptr, *dialogs_, services());
        window.account()->email_entry->setText(email);
        window.account()->pass_entry->setText(password);
        window.account()->_do_login();
        // Exactly one error box and an unchanged empty status show that no request started; a
        // started request would have set the sign-in status text.
        QCOMPARE(dialogs_->calls.size(), size_t(1));
        QCOMPARE(dialogs_->calls[0].kind, "error");
        QCOMPARE(dialogs_->calls[0].title, "Hata");
        QCOMPARE(dialogs_->calls[0].text, "Email ve sifre girin.");
        QVERIFY(window.account()->login_status->text().isEmpty());
    }

    // The saved session is read while the window is built. The email entry and the checking status
    // are therefore in place right after construction, before any event processing.
    void a_saved_session_signs_the_next_window_in() {
        const std::string token = backend_->sign_up("kayitli@example.com", kPassword);
        save_session(token, "kayitli@example.com");
        host::HostApp window(nullptr, *dialogs_, services());
        QCOMPARE(window.account()->email_entry->text(), "kayitli@example.com");
        QCOMPARE(window.account()->login_status->text(), "Kayitli oturum kontrol ediliyor...");
        QTRY_COMPARE_WITH_TIMEOUT(window.account()->login_status->text(), "Hos geldiniz, kayitli@example.com", kWait);
        QCOMPARE(window.signed_in()->token().value_or(""), token);
        // After a confirmed saved token, the session file still holds that same token.
        QCOMPARE(load_saved_session().value("access_token", ""), token);
    }

    void a_saved_session_that_fails_is_deleted_data() {
        QTest::addColumn<bool>("reachable");
        QTest::newRow("refused token") << true;
        QTest::newRow("backend unreachable") << false;
    }

    void a_saved_session_that_fails_is_deleted() {
        QFETCH(bool, reachable);
        save_session("gecersiz-token", "ayse@example.com");
        AccountServices s = services();
        // With a backend that cannot be reached, the outcome must match the one for a token the
        // server refuses.
        if (!reachable) s.backend = BackendClient("http://127.0.0.1:" + std::to_string(testing::closed_port()));
        client::ClientApp window(nullptr, *dialogs_, s);
        QTRY_COMPARE_WITH_TIMEOUT(window.account()->login_status->text(), "Kayitli oturum bulunamadi.", kWait);
        QCOMPARE(colour_of(window.account()->login_status), QColor("#93a4c3"));
        QVERIFY(!window.signed_in()->token());
        QVERIFY(!window.signed_in()->user_info());
        // Both rows must delete the session file as well as clear the in-memory sign-in.
        QVERIFY(!std::filesystem::exists(session_file()));
    }

    void a_saved_session_without_a_token_makes_no_request() {
        // An empty token skips the check entirely. The file stays in place, and the email entry is
        // not filled from it.
        save_session("", "ayse@example.com");
        host::HostApp window(nullptr, *dialogs_, services());
        // 200 ms gives any request that might have been queued time to change the status; the
        // empty status shows none was made.
        QTest::qWait(200);
        QVERIFY(window.account()->login_status->text().isEmpty());
        QVERIFY(window.account()->email_entry->text().isEmpty());
        QVERIFY(std::filesystem::exists(session_file()));
    }

    void google_sign_in_saves_the_accounts_email() {
        AccountServices s = services();
        const std::string base = base_;
        // Replaces the default google_login, which throws, with a real Google sign-in against the
        // test backend.
        s.google_login = [base] {
            GoogleSignInOptions options;
            options.timeout = std::chrono::seconds(60);
            options.auth_base = base;
            // The browser picks the account on the stand-in's page at once.
            options.open_browser = [](const std::string& url) {
                std::thread([url] { testing::chromium_dump_dom(url + "&email=google.user%40example.com"); }).detach();
            };
            return login_with_google(options);
        };
        client::ClientApp window(nullptr, *dialogs_, s);
        window.account()->email_entry->setText("baska@example.com");
        window.account()->_start_google_login();
        QCOMPARE(window.account()->login_status->text(), "Google girisi baslatiliyor...");
        QTRY_COMPARE_WITH_TIMEOUT(window.account()->login_status->text(),
                                  "Giris basarili: google.user@example.com", 60000);
        // The email entry keeps what was typed; only the saved session takes the Google account's
        // email.
        QCOMPARE(window.account()->email_entry->text(), "baska@example.com");
        QCOMPARE(load_saved_session().value("email", ""), "google.user@example.com");
    }

    void sign_out_runs_every_step_even_when_signed_out() {
        host::HostApp window(nullptr, *dialogs_, services());
        AccountTab& tab = *window.account();
        // Round 0 signs in first, and round 1 signs out while already signed out. Both rounds must
        // give the same results.
        for (int round = 0; round < 2; ++round) {
            if (round == 0) {
                tab.email_entry->setText("ayse@example.com");
                tab.pass_entry->setText(kPassword);
                tab._do_login();
                QTRY_VERIFY_WITH_TIMEOUT(window.signed_in()->user_info().has_value(), kWait);
                QTRY_COMPARE(window.notebook()->currentIndex(), 1);
            }
            QTest::mouseClick(window.findChild<QPushButton*>("logout_button"), Qt::LeftButton);
            QCOMPARE(tab.login_status->text(), "Oturum temizlendi.");
            QCOMPARE(colour_of(tab.login_status), QColor("#8be28b"));
            QCOMPARE(tab.plan_label->text(),
                     "Hesap bilgileri girildiginde plan limitleri ve kullanim ozeti burada gosterilir.");
            QCOMPARE(tab.second_label->text(),
                     "Starter ve Pro planlari, destek hizmetini paketli bir teklife donusturmak icin en uygun seviyelerdir.");
            QCOMPARE(window.offer_label->text(), "Oturum kodu olusturup aninda baglanti baslatabilirsiniz.");
            QVERIFY(!window.signed_in()->token());
            QVERIFY(!window.signed_in()->user_info());
            QVERIFY(!std::filesystem::exists(session_file()));
            // The entries and the selected tab stay as they were.
            QCOMPARE(tab.email_entry->text(), "ayse@example.com");
            QCOMPARE(window.notebook()->currentIndex(), 1);
            // The log line is polled rather than read once.
            QTRY_VERIFY(last_log_line(window).endsWith("| Oturum sonlandirildi."));
        }
    }

    void a_success_step_after_sign_out_changes_nothing() {
        client::ClientApp window(nullptr, *dialogs_, services());
        // Clears the sign-in before the success step runs, so that step finds nobody signed in.
        window.signed_in()->clear();
        window.account()->_on_login_success();
        QVERIFY(window.account()->login_status->text().isEmpty());
        QCOMPARE(window.notebook()->currentIndex(), 0);
        // The success step shows no status, leaves the tab unchanged and writes no log entry.
        QVERIFY(window.log_text()->toPlainText().isEmpty());
    }

    void a_sign_in_that_ends_after_the_window_closed_is_still_saved() {
        auto* window = new host::HostApp(nullptr, *dialogs_, services());
        window->account()->email_entry->setText("ayse@example.com");
        window->account()->pass_entry->setText(kPassword);
        window->account()->_do_login();
        // The sign-in worker is still running when the window is deleted. The session must still
        // be written when it finishes.
        delete window;
        QTRY_VERIFY_WITH_TIMEOUT(std::filesystem::exists(session_file()), kWait);
        QTRY_COMPARE_WITH_TIMEOUT(QString::fromStdString(load_saved_session().value("email", "")),
                                  "ayse@example.com", kWait);
        // Processes events left over from the deleted window before a new window is built.
        QCoreApplication::processEvents();
        // The next window restores it.
        client::ClientApp next(nullptr, *dialogs_, services());
        QTRY_COMPARE_WITH_TIMEOUT(next.account()->login_status->text(), "Giris basarili: ayse@example.com", kWait);
    }

private:
    AccountServices services() const {
        AccountServices s;
        s.backend = BackendClient(base_);
        // Any test that starts a Google sign-in without overriding this fails with the thrown
        // error instead of opening a browser.
        s.google_login = [] () -> GoogleSignInResult { throw GoogleSignInError("bu testte kullanilmaz"); };
        return s;
    }

    app::ModeWindow* make_window(bool host) const {
        if (host) return new host::HostApp(nullptr, *dialogs_, services());
        return new client::ClientApp(nullptr, *dialogs_, services());
    }

    static AccountTab& account(app::ModeWindow& w, bool host) {
        // account() belongs to each concrete window class, so the base reference is cast according
        // to the row's mode.
        return host ? *static_cast<host::HostApp&>(w).account() : *static_cast<client::ClientApp&>(w).account();
    }

    static QLabel* note(app::ModeWindow& w, bool host) {
        // The note label has a different name in each mode: offer_label for the host and
        // upsell_label for the client.
        return host ? static_cast<host::HostApp&>(w).offer_label : static_cast<client::ClientApp&>(w).upsell_label;
    }

    std::unique_ptr<test::Backend> backend_;
    std::string base_;
    std::unique_ptr<QTemporaryDir> appdata_;
    std::unique_ptr<test::RecordingDialogs> dialogs_;
};

QTEST_MAIN(AccountTabTest)
#include "account_tab_test.moc"
