// The frame shared by the mode windows, on Qt's offscreen platform.
#include <QApplication>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QRegularExpression>
#include <QScreen>
#include <QScrollBar>
#include <QTest>
#include <QTimer>
#include <thread>

#include "app/window_size.h"
#include "client/client_app.h"
#include "host/host_app.h"
#include "support/recording_dialogs.h"

using namespace quelvane;

namespace {

// Delivers every queued DeferredDelete event for all objects, so windows that scheduled their own
// deletion are really destroyed and a QPointer to them reads null afterwards.
void flush_deletes() { QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); }

// Runs the posted UI work of `window` but leaves deferred deletions queued.
void run_posted(QObject* window) { QCoreApplication::sendPostedEvents(window, QEvent::MetaCall); }

// Splits the log's plain text on newlines and drops empty pieces, so an empty log gives an empty
// list and a trailing newline adds no line.
QStringList log_lines(const app::ModeWindow& window) {
    return window.log_text()->toPlainText().split('\n', Qt::SkipEmptyParts);
}

// Counts how often the frame runs the mode's session-ending step.
template <typename Mode>
class CountingEnd : public Mode {
public:
    using Mode::Mode;
    // Incremented once per call of end_session, letting a test prove the frame runs the step
    // exactly once per close.
    int ends = 0;

protected:
    // Counts first and then calls the mode's own step, so the real ending behaviour (the host's
    // closing log line) still happens.
    void end_session() override {
        ++ends;
        Mode::end_session();
    }
};

}  // namespace

// QTest runs each private slot as one case; a slot ending in _data fills the row table of the slot
// with the same name.
class ModeWindowTest : public QObject {
    Q_OBJECT

private slots:
    // The tiny 320x240 row still gets 430x540, the same size a 100x100 resize is held to later, so
    // that size acts as the floor.
    void size_follows_the_screen_data() {
        QTest::addColumn<QSize>("screen");
        QTest::addColumn<QSize>("window");
        QTest::newRow("just big enough") << QSize(590, 750) << QSize(470, 590);
        QTest::newRow("full hd") << QSize(1920, 1080) << QSize(470, 590);
        QTest::newRow("800x600") << QSize(800, 600) << QSize(470, 540);
        QTest::newRow("560x720") << QSize(560, 720) << QSize(440, 560);
        QTest::newRow("tiny") << QSize(320, 240) << QSize(430, 540);
    }

    void size_follows_the_screen() {
        QFETCH(QSize, screen);
        QFETCH(QSize, window);
        QCOMPARE(app::mode_window_size(screen), window);
    }

    // Both modes get no parent and recording dialogs, so nothing opens a real message box and the
    // window owns itself.
    void windows_open_at_the_formula_size_with_their_minimum() {
        const QSize screen = QGuiApplication::primaryScreen()->size();
        for (bool host : {true, false}) {
            test::RecordingDialogs dialogs;
            // The cast gives both branches of the conditional the common type ModeWindow*, which
            // unique_ptr then owns.
            std::unique_ptr<app::ModeWindow> w(host ? static_cast<app::ModeWindow*>(new host::HostApp(nullptr, dialogs))
                                                    : new client::ClientApp(nullptr, dialogs));
            QCOMPARE(w->size(), app::mode_window_size(screen));
            QCOMPARE(w->windowTitle(), host ? "Quelvane Remote Host v2.1.0" : "Quelvane Remote Client v2.1.0");
            // Asking for 100x100 must be held at the 430x540 minimum.
            w->resize(100, 100);
            QCOMPARE(w->size(), QSize(430, 540));
            QCOMPARE(w->notebook()->currentIndex(), 0);
            const QStringList tabs = host ? QStringList{"Giris ve Plan", "Oturum", "Gecmis Cihazlar", "Operasyon Logu"}
                                          : QStringList{"Giris ve Hesap", "Baglan", "Baglanti Logu"};
            QCOMPARE(w->notebook()->count(), tabs.size());
            for (int i = 0; i < tabs.size(); ++i) QCOMPARE(w->notebook()->tabText(i), tabs[i]);
            QCOMPARE(w->findChild<QLabel*>("pill")->text(), host ? "HOST CONSOLE" : "CLIENT DESK");
            QCOMPARE(w->log_text()->palette().color(QPalette::Text), QColor(host ? "#a7f3d0" : "#9dd7ff"));
        }
    }

    // Two hundred calls come from a non-GUI thread; QTRY_COMPARE spins the event loop until all
    // have reached the widget, and the regex then checks the HH:MM:SS prefix (hours 00 to 23) and
    // that line i carries number i, proving order is kept.
    void log_from_a_background_thread_shows_timed_lines_in_order() {
        test::RecordingDialogs dialogs;
        host::HostApp window(nullptr, dialogs);
        window.show();
        std::thread worker([&] {
            // The std::string carries the character as UTF-8; the regex expects it back as the
            // same character.
            for (int i = 0; i < 200; ++i) window.log("satir " + std::to_string(i) + " | \u00fc");
        });
        worker.join();
        QTRY_COMPARE(log_lines(window).size(), 200);
        const QRegularExpression form("^([01]\\d|2[0-3]):[0-5]\\d:[0-5]\\d \\| satir (\\d+) \\| \u00fc$");
        const QStringList lines = log_lines(window);
        for (int i = 0; i < lines.size(); ++i) {
            const auto match = form.match(lines[i]);
            QVERIFY2(match.hasMatch(), qPrintable(lines[i]));
            QCOMPARE(match.captured(2).toInt(), i);
        }
        QScrollBar* bar = window.log_text()->verticalScrollBar();
        // A positive maximum shows the 200 lines overflow the view, so value equal to maximum
        // really means the log followed the newest line.
        QVERIFY(bar->maximum() > 0);
        QCOMPARE(bar->value(), bar->maximum());
    }

    void the_user_cannot_edit_the_log() {
        test::RecordingDialogs dialogs;
        client::ClientApp window(nullptr, dialogs);
        window.show();
        window.log("baglandi");
        QTRY_COMPARE(log_lines(window).size(), 1);
        const QString before = window.log_text()->toPlainText();
        // Typing, backspace and a paste are all sent to the focused log, and the text must stay
        // exactly as before.
        window.log_text()->setFocus();
        QTest::keyClicks(window.log_text(), "yazi");
        QTest::keyClick(window.log_text(), Qt::Key_Backspace);
        QTest::keyClick(window.log_text(), Qt::Key_V, Qt::ControlModifier);
        QCOMPARE(window.log_text()->toPlainText(), before);
        QVERIFY(window.log_text()->isReadOnly());
    }

    void log_lines_after_the_window_is_gone_are_dropped() {
        test::RecordingDialogs dialogs;
        auto* window = new host::HostApp(nullptr, dialogs);
        // The sink is copied out before the window dies and is later called from another thread;
        // processEvents then runs whatever those calls queued, and the case passes if none of it
        // touches the deleted window.
        app::LogSink sink = window->log_sink();
        sink("once");
        delete window;
        std::thread late([sink] { for (int i = 0; i < 50; ++i) sink("sonra"); });
        late.join();
        QCoreApplication::processEvents();  // nothing left to run against the dead window
    }

    // Each round makes a fresh host and client under the hidden launcher, closes each once by the
    // chosen path, and expects end_session to run once per window.
    void closing_runs_the_session_ending_step_even_without_a_session() {
        QWidget launcher;
        launcher.hide();
        test::RecordingDialogs dialogs;
        for (bool close_request : {true, false}) {
            auto* host = new CountingEnd<host::HostApp>(&launcher, dialogs);
            auto* client = new CountingEnd<client::ClientApp>(&launcher, dialogs);
            for (app::ModeWindow* w : {static_cast<app::ModeWindow*>(host), static_cast<app::ModeWindow*>(client)}) {
                w->run();
                QVERIFY(w->isVisible());
                // The void cast gives both branches of the conditional the same void type, since
                // close returns bool.
                close_request ? (void)w->close() : w->_back_to_launcher();
                QVERIFY(!w->isVisible());
                QVERIFY(launcher.isVisible());
                // Hiding the launcher again lets the next window's close prove on its own that it
                // shows the launcher.
                launcher.hide();
            }
            QCOMPARE(host->ends, 1);
            QCOMPARE(client->ends, 1);
            // The host's step logs its line; the posted line lands before the window goes.
            run_posted(host);
            QVERIFY(log_lines(*host).last().endsWith("| Oturum sonlandirildi."));
            QVERIFY(!host->streaming());
            QPointer<QWidget> gone_host(host), gone_client(client);
            // Both windows scheduled their own deletion on closing; flushing must destroy them.
            flush_deletes();
            QVERIFY(gone_host.isNull());
            QVERIFY(gone_client.isNull());
        }
    }

    // The first window's log line is delivered and the window destroyed before the second is
    // built; processEvents delivers anything still queued, and the new window's log must still be
    // empty.
    void a_new_window_of_the_same_mode_starts_with_an_empty_log() {
        QWidget launcher;
        test::RecordingDialogs dialogs;
        auto* first = new host::HostApp(&launcher, dialogs);
        first->log("ilk pencere");
        run_posted(first);
        QCOMPARE(log_lines(*first).size(), 1);
        first->_back_to_launcher();
        flush_deletes();
        host::HostApp second(&launcher, dialogs);
        QCoreApplication::processEvents();
        QVERIFY(second.log_text()->toPlainText().isEmpty());
    }

    void without_a_launcher_closing_ends_the_main_loop_data() {
        QTest::addColumn<bool>("close_request");
        QTest::newRow("close request") << true;
        QTest::newRow("Launcher'a Don") << false;
    }

    void without_a_launcher_closing_ends_the_main_loop() {
        QFETCH(bool, close_request);
        test::RecordingDialogs dialogs;
        QPointer<client::ClientApp> window = new client::ClientApp(nullptr, dialogs);
        bool timed_out = false;
        // Zero delay queues the action until run's loop is going; with the window as context, the
        // lambda is dropped if the window is already gone.
        QTimer::singleShot(0, window, [&] {
            if (close_request) window->close();
            else QTest::mouseClick(window->findChild<QPushButton*>("back_button"), Qt::LeftButton);
        });
        // Ten seconds later the guard ends the loop with code 1 and sets timed_out, so a loop that
        // never ends fails the case instead of hanging it.
        QTimer guard;
        guard.setSingleShot(true);
        QObject::connect(&guard, &QTimer::timeout, [&] {
            timed_out = true;
            QCoreApplication::exit(1);
        });
        guard.start(10000);
        // run blocks in the main loop; the close or the back_button click must end it with code 0
        // and schedule the window's deletion.
        const int code = window->run();
        QVERIFY(!timed_out);
        QCOMPARE(code, 0);
        flush_deletes();
        QVERIFY(window.isNull());
    }
};

// QTEST_MAIN makes main with a QApplication and runs every slot; the moc include is needed because
// the Q_OBJECT class is defined in this .cpp.
QTEST_MAIN(ModeWindowTest)
#include "mode_window_test.moc"
