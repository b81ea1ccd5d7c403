// Renders the real windows on an X server, saves them as PNG files and checks what the X server
// shows: the palette's surfaces where the layout puts them.
#include <QDir>
#include <QGuiApplication>
#include <QScreen>
#include <QTabBar>
#include <QTest>
#include <QWindow>

#include <QTemporaryDir>

#include "account/session_store.h"
#include "app/launcher_app.h"
#include "client/client_app.h"
#include "host/host_app.h"
#include "support/fixture.h"

using namespace quelvane;

namespace {

// Returns a null image if the window is never exposed, and callers check for that. The capture is
// taken from the screen by window id.
QImage grab_on_screen(QWidget* window) {
    window->show();
    if (!QTest::qWaitForWindowExposed(window)) return {};
    QTest::qWait(300);  // let the first paint reach the server
    return QGuiApplication::primaryScreen()->grabWindow(window->winId()).toImage();
}

void save(const QImage& image, const QString& name) {
    // Images go to QUELVANE_SCREENSHOT_DIR when it is set, otherwise to the system temp directory.
    const QString dir = qEnvironmentVariable("QUELVANE_SCREENSHOT_DIR", QDir::tempPath());
    QDir().mkpath(dir);
    QVERIFY2(image.save(dir + "/" + name), qPrintable(dir + "/" + name));
}

// Maps a point in the widget's own coordinates into the top-level window's, the frame the grabbed
// image uses.
QColor at(const QImage& image, QWidget* widget, QPoint local) {
    const QPoint p = widget->mapTo(widget->window(), local);
    return image.pixelColor(p);
}

// Scans every pixel of the widget's rectangle, edges included, for an exact colour match. It is
// used for labels, whose text colour turns up somewhere inside them rather than at a fixed point.
bool contains_colour(const QImage& image, QWidget* widget, QColor colour) {
    const QRect r(widget->mapTo(widget->window(), QPoint(0, 0)), widget->size());
    for (int y = r.top(); y <= r.bottom(); ++y)
        for (int x = r.left(); x <= r.right(); ++x)
            if (image.pixelColor(x, y) == colour) return true;
    return false;
}

}  // namespace

class ScreenshotTest : public QObject {
    Q_OBJECT

private slots:
    void launcher_shows_the_brand_surfaces() {
        // The launcher is given factories for the host and client windows, and each factory
        // receives a parent widget.
        app::LauncherApp launcher([](QWidget* r) -> app::ModeWindow* { return new host::HostApp(r); },
                                  [](QWidget* r) -> app::ModeWindow* { return new client::ClientApp(r); });
        const QImage image = grab_on_screen(&launcher);
        QVERIFY(!image.isNull());
        save(image, "launcher.png");
        // The capture must cover the whole window in device pixels.
        QCOMPARE(image.size(), launcher.size() * launcher.devicePixelRatio());
        QCOMPARE(at(image, launcher.shell, {3, 3}), QColor("#09111f"));
        QCOMPARE(at(image, launcher.slug_badge, {2, 2}), QColor("#59d0ff"));
        // Sampling the frame at its corner and again four pixels in tells its border colour apart
        // from its fill.
        QCOMPARE(at(image, launcher.host_card.frame, {0, 0}), QColor("#29436e"));
        QCOMPARE(at(image, launcher.host_card.frame, {4, 4}), QColor("#0f1b33"));
        QCOMPARE(at(image, launcher.host_card.mode_button, {2, 2}), QColor("#59d0ff"));
        QVERIFY(contains_colour(image, launcher.host_card.subtitle_label, QColor("#59d0ff")));
        QVERIFY(contains_colour(image, launcher.client_card.subtitle_label, QColor("#6ef0c2")));
        QCOMPARE(at(image, launcher.tr_button, {2, 2}), QColor("#1a3158"));
    }

    void mode_windows_show_header_pill_and_tabs() {
        struct Case {
            const char* file;
            std::function<app::ModeWindow*()> make;
            QColor pill;
        };
        // The host and client cases differ only in the file name, the factory and the expected
        // pill colour.
        const Case cases[] = {
            {"host.png", [] { return new host::HostApp(); }, QColor("#59d0ff")},
            {"client.png", [] { return new client::ClientApp(); }, QColor("#6ef0c2")},
        };
        for (const Case& c : cases) {
            std::unique_ptr<app::ModeWindow> window(c.make());
            const QImage image = grab_on_screen(window.get());
            QVERIFY(!image.isNull());
            save(image, c.file);
            QCOMPARE(at(image, window.get(), {2, 2}), QColor("#09111f"));
            auto* pill = window->findChild<QWidget*>("pill");
            QCOMPARE(at(image, pill, {1, 1}), c.pill);
            // The test expects tab 0 to be drawn as selected. Each sample sits 3 pixels in from a
            // tab's bottom-left corner, so it lands inside the tab.
            auto* tabs = window->notebook()->tabBar();
            const QRect selected = tabs->tabRect(0);
            QCOMPARE(at(image, tabs, selected.bottomLeft() + QPoint(3, -3)), QColor("#1a3158"));
            const QRect other = tabs->tabRect(1);
            QCOMPARE(at(image, tabs, other.bottomLeft() + QPoint(3, -3)), QColor("#0f1b33"));
            window->hide();
        }
    }

    void signed_in_host_shows_its_plan() {
        // Signs up an account on the test backend and stores its token as the session before the
        // window is built.
        test::Backend backend;
        const std::string token = backend.sign_up("destek@example.com");
        QTemporaryDir appdata;
        // Set first, so that save_session and the HostApp built below both see the temporary
        // directory.
        qputenv("APPDATA", appdata.path().toUtf8());
        save_session(token, "destek@example.com");
        account_ui::AccountServices services;
        services.backend = BackendClient(backend.http_base());
        host::HostApp window(nullptr, app::system_dialogs(), services);
        // Polls for up to 15 seconds until the account's user info has arrived from the backend.
        QTRY_VERIFY_WITH_TIMEOUT(window.signed_in()->user_info().has_value(), 15000);
        window.notebook()->setCurrentIndex(0);  // the account tab, as a user sees it after sign-in
        const QImage image = grab_on_screen(&window);
        QVERIFY(!image.isNull());
        save(image, "host-signed-in.png");
        QVERIFY(contains_colour(image, window.account()->login_status, QColor("#8be28b")));
        window.hide();
    }
};

// QTEST_MAIN creates the application object and runs each private slot as a test. The .moc include
// is needed because the Q_OBJECT class is defined in this .cpp file.
QTEST_MAIN(ScreenshotTest)
#include "screenshot_test.moc"
