// The launcher with its real mode windows on Qt's offscreen platform.
#include <QApplication>
#include <QPointer>
#include <QTest>

#include "app/launcher_app.h"
#include "client/client_app.h"
#include "host/host_app.h"
#include "support/recording_dialogs.h"

using namespace quelvane;

namespace {

// Collects the launcher's visible texts in a fixed order: four header texts, then four per card,
// twelve in all. Whole lists can then be compared before and after language switches.
QStringList launcher_texts(const app::LauncherApp& l) {
    QStringList texts{l.tagline_label->text(), l.subtitle_label->text(), l.tr_button->text(),
                      l.en_button->text()};
    for (const app::ModeCard* card : {&l.host_card, &l.client_card}) {
        texts << card->title_label->text() << card->subtitle_label->text()
              << card->body_label->text() << card->mode_button->text();
    }
    return texts;
}

// Mode windows are created with the launcher as parent. Counting direct children only counts those
// windows, not the launcher's own widgets.
QList<app::ModeWindow*> mode_windows(const app::LauncherApp& l) {
    return l.findChildren<app::ModeWindow*>(Qt::FindDirectChildrenOnly);
}

// Closed mode windows are deleted later; sending DeferredDelete destroys them now, so the QPointer
// and child-count checks see the result.
void flush_deletes() { QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); }

}  // namespace

// Each test gets a new, shown launcher whose factories build real host and client windows parented
// to the widget they are given. Closing and deleting are therefore tested with real objects.
class LauncherTest : public QObject {
    Q_OBJECT

private slots:
    void init() {
        dialogs_ = std::make_unique<test::RecordingDialogs>();
        launcher_ = std::make_unique<app::LauncherApp>(
            [this](QWidget* r) -> app::ModeWindow* { return new host::HostApp(r, *dialogs_); },
            [this](QWidget* r) -> app::ModeWindow* { return new client::ClientApp(r, *dialogs_); },
            *dialogs_);
        launcher_->show();
        QVERIFY(QTest::qWaitForWindowExposed(launcher_.get()));
    }

    void cleanup() {
        // The launcher is destroyed first, then its deferred deletions are flushed, so nothing
        // survives into the next test.
        launcher_.reset();
        flush_deletes();
    }

    void starts_in_turkish_with_turkish_letters() {
        QCOMPARE(launcher_->lang(), "tr");
        QCOMPARE(launcher_->windowTitle(), "Quelvane Remote Launcher v2.1.0");
        QCOMPARE(launcher_->host_card.mode_button->text(), QString::fromUtf8("Host Modunu A\u00e7"));
        QCOMPARE(launcher_->client_card.mode_button->text(), QString::fromUtf8("Client Modunu A\u00e7"));
        QCOMPARE(launcher_->client_card.subtitle_label->text(), QString::fromUtf8("Ba\u011flanan taraf"));
        QCOMPARE(launcher_->tagline_label->text(),
                 QString::fromUtf8("Kurumsal uzaktan destek ve cihaz y\u00f6netimi."));
        QCOMPARE(launcher_->slug_badge->text(), "Quelvane_Remote");
    }

    void switching_to_english_and_back_restores_the_turkish_texts() {
        const QStringList turkish = launcher_texts(*launcher_);
        QTest::mouseClick(launcher_->en_button, Qt::LeftButton);
        QCOMPARE(launcher_->lang(), "en");
        QCOMPARE(launcher_->host_card.mode_button->text(), "Open Host");
        QCOMPARE(launcher_->client_card.body_label->text(),
                 "Connect with a code, view the remote screen, and receive support.");
        QCOMPARE(launcher_->subtitle_label->text(), "Turn support operations into a simple and secure service.");
        const QStringList english = launcher_texts(*launcher_);
        // Clicking the current language again must change no text; the Turkish round trip must
        // restore the starting texts exactly.
        QTest::mouseClick(launcher_->en_button, Qt::LeftButton);  // same language again
        QCOMPARE(launcher_texts(*launcher_), english);
        QTest::mouseClick(launcher_->tr_button, Qt::LeftButton);
        QCOMPARE(launcher_texts(*launcher_), turkish);
        QTest::mouseClick(launcher_->tr_button, Qt::LeftButton);
        QCOMPARE(launcher_texts(*launcher_), turkish);
    }

    void cannot_be_made_smaller_than_720_by_540() {
        // The launcher opens at 760x560. A smaller resize is clamped to 720x540, so the minimum
        // size is enforced.
        QCOMPARE(launcher_->size(), QSize(760, 560));
        launcher_->resize(300, 200);
        QCOMPARE(launcher_->size(), QSize(720, 540));
    }

    void widening_keeps_the_cards_equal_and_the_wrap_lengths() {
        for (int width : {720, 1000, 1531}) {
            launcher_->resize(width, 600);
            QApplication::processEvents();
            const int host = launcher_->host_card.frame->width();
            const int client = launcher_->client_card.frame->width();
            QVERIFY2(std::abs(host - client) <= 1, qPrintable(QString("%1 vs %2").arg(host).arg(client)));
            // For example, at width 1000 each card must be at least (1000-40-16)/2-1 = 471 pixels
            // wide; at 720 the bound is 331.
            QVERIFY(host >= (width - 40 - 16) / 2 - 1);
            // These wrap widths stay fixed while the window widens; only the card frames grow.
            QCOMPARE(launcher_->subtitle_label->width(), 660);
            QCOMPARE(launcher_->host_card.body_label->width(), 260);
            QCOMPARE(launcher_->host_card.frame->height(), launcher_->client_card.frame->height());
        }
    }

    void opening_and_leaving_modes_works_again_and_again() {
        for (int round = 0; round < 3; ++round) {
            for (bool host : {true, false}) {
                QTest::mouseClick(host ? launcher_->host_card.mode_button : launcher_->client_card.mode_button,
                                  Qt::LeftButton);
                QVERIFY(!launcher_->isVisible());
                const auto windows = mode_windows(*launcher_);
                QCOMPARE(windows.size(), 1);
                QPointer<app::ModeWindow> window = windows.front();
                QVERIFY(window->isVisible());
                QCOMPARE(window->windowTitle(),
                         host ? "Quelvane Remote Host v2.1.0" : "Quelvane Remote Client v2.1.0");
                // Odd rounds use the window's close request and even rounds the back slot, so both
                // exit paths are repeated for each mode.
                if (round % 2) window->close();  // the close request
                else window->_back_to_launcher();
                QVERIFY(launcher_->isVisible());
                flush_deletes();
                // Each exit must delete the window after the deferred deletes run, not merely hide
                // it, and must show the launcher again.
                QVERIFY(window.isNull());
                QVERIFY(mode_windows(*launcher_).isEmpty());
            }
        }
        // No round may raise a dialog.
        QVERIFY(dialogs_->calls.empty());
    }

    void mode_window_is_turkish_under_an_english_launcher() {
        launcher_->_set_lang("en");
        const QStringList english = launcher_texts(*launcher_);
        // Mode windows show Turkish texts whatever the launcher's language.
        launcher_->_launch_host();
        app::ModeWindow* window = mode_windows(*launcher_).front();
        QCOMPARE(window->notebook()->tabText(0), "Giris ve Plan");
        QCOMPARE(window->notebook()->tabText(3), "Operasyon Logu");
        QCOMPARE(window->findChild<QPushButton*>("back_button")->text(), "Launcher'a Don");
        QCOMPARE(window->findChild<QLabel*>("tagline")->text(),
                 QString::fromUtf8("Kurumsal uzaktan destek ve cihaz y\u00f6netimi."));
        window->_back_to_launcher();
        flush_deletes();
        // Returning from the mode window keeps the launcher in English with its English texts
        // intact.
        QCOMPARE(launcher_->lang(), "en");
        QCOMPARE(launcher_texts(*launcher_), english);
    }

    void a_mode_window_that_cannot_be_built_brings_the_launcher_back_with_an_error() {
        // Uses its own recorder and launcher whose factories throw, leaving the fixture's launcher
        // untouched.
        test::RecordingDialogs dialogs;
        app::LauncherApp broken(
            [](QWidget*) -> app::ModeWindow* { throw std::runtime_error("ekran bulunamadi"); },
            [](QWidget*) -> app::ModeWindow* { throw std::runtime_error("x"); }, dialogs);
        broken.show();
        QTest::mouseClick(broken.host_card.mode_button, Qt::LeftButton);
        QVERIFY(broken.isVisible());
        // The failed build must raise exactly one error box with the exception's message, keep the
        // launcher visible and leave no mode window behind.
        QCOMPARE(dialogs.calls.size(), size_t(1));
        QCOMPARE(dialogs.calls[0].kind, "error");
        QCOMPARE(dialogs.calls[0].title, "Hata");
        QVERIFY(dialogs.calls[0].text.contains("ekran bulunamadi"));
        QVERIFY(mode_windows(broken).isEmpty());
    }

private:
    std::unique_ptr<test::RecordingDialogs> dialogs_;
    std::unique_ptr<app::LauncherApp> launcher_;
};

QTEST_MAIN(LauncherTest)
#include "launcher_test.moc"
