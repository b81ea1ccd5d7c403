/*
 * Implements the frame shared by both mode windows. The constructor sets the title, size and theme
 * and binds a UiPoster to the window. The subclass then calls _build_ui, which lays out the
 * header, the notebook, the subclass's tabs and finally the log tab. Log lines from any thread
 * travel through the poster to the UI thread, where they are stamped with the time. Closing runs
 * once: it ends the session, hides and schedules deletion, then either brings the launcher back or
 * quits the event loop.
 */
#include "app/mode_window.h"

#include <QApplication>
#include <QCloseEvent>
#include <QGroupBox>
#include <QScreen>
#include <QScrollBar>

#include "app/window_size.h"
#include "brand/brand.h"
#include "brand/ui/theme.h"
#include "brand/ui/widgets.h"
#include "common/clock_text.h"

namespace quelvane::app {

using namespace quelvane::brand;

ModeWindow::ModeWindow(QWidget* launcher_root, ModeLook look, Dialogs& dialogs)
    : QWidget(launcher_root, Qt::Window),
      launcher_root_(launcher_root),
      look_(std::move(look)),
      dialogs_(dialogs),
      poster_(UiPoster::create(this)) {
    // Deletion comes only from close_window's deleteLater, after end_session has run, rather than
    // from Qt deleting the widget on close.
    setAttribute(Qt::WA_DeleteOnClose, false);
    setWindowTitle(QStringLiteral("%1 %2 v%3").arg(qtext(APP_NAME), look_.mode_name, qtext(VERSION)));
    const QScreen* screen = QGuiApplication::primaryScreen();
    // With no primary screen the size is computed for 0 x 0, which mode_window_size raises to the
    // minimum size.
    resize(mode_window_size(screen ? screen->size() : QSize(0, 0)));
    setMinimumSize(MODE_WINDOW_MIN_SIZE);
    apply_theme(this);
}

// Detaching means work still queued, or posted later by workers that kept a poster copy, finds no
// context and is dropped.
ModeWindow::~ModeWindow() { poster_->detach(); }

void ModeWindow::_build_ui() {
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(0);
    _build_header(outer);

    notebook_ = new QTabWidget(this);
    notebook_->setDocumentMode(false);
    notebook_->setUsesScrollButtons(true);
    auto* notebook_row = new QHBoxLayout;
    notebook_row->setContentsMargins(12, 0, 12, 12);
    notebook_row->addWidget(notebook_);
    outer->addLayout(notebook_row, 1);

    // build_tabs is virtual, so the subclass must call _build_ui after construction to reach its
    // own override; the log tab is added after it and ends up last.
    build_tabs();
    _build_log_tab();
}

QWidget* ModeWindow::add_tab_page(const QString& caption) {
    QWidget* page = make_frame(notebook_, COLORS.bg);
    auto* layout = new QVBoxLayout(page);
    layout->setContentsMargins(2, 4, 2, 4);
    notebook_->addTab(page, caption);
    return page;
}

void ModeWindow::_build_log_tab() {
    QWidget* page = add_tab_page(look_.log_tab);
    QGroupBox* card = make_card(page, look_.log_group);
    page->layout()->addWidget(card);
    auto* layout = new QVBoxLayout(card);
    layout->setContentsMargins(10, 10, 10, 10);

    log_text_ = new QPlainTextEdit(card);
    log_text_->setObjectName(QStringLiteral("log_text"));
    log_text_->setReadOnly(true);
    log_text_->setFrameShape(QFrame::NoFrame);
    log_text_->setFont(mono_font(10));
    log_text_->setLineWrapMode(QPlainTextEdit::WidgetWidth);
    log_text_->setWordWrapMode(QTextOption::WordWrap);
    log_text_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    log_text_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    QPalette pal = log_text_->palette();
    pal.setColor(QPalette::Base, QColor(0x07, 0x10, 0x1d));
    pal.setColor(QPalette::Text, qcolor(look_.log_color));
    log_text_->setPalette(pal);
    // Keeps at least four lines of log visible; for example, a 16-pixel line spacing gives a
    // 64-pixel minimum.
    log_text_->setMinimumHeight(log_text_->fontMetrics().lineSpacing() * 4);
    layout->addWidget(log_text_);
}

namespace {

void post_log_line(const UiPoster& poster, QPlainTextEdit* view, const std::string& msg) {
    poster.post([view, line = QString::fromStdString(msg)] {
        // The time is the moment the line is shown, not when it was asked for.
        view->appendPlainText(QString::fromStdString(local_hms()) + QStringLiteral(" | ") + line);
        QScrollBar* bar = view->verticalScrollBar();
        // Scrolls to the bottom after each append so the newest line stays in view.
        bar->setValue(bar->maximum());
    });
}

}  // namespace

void ModeWindow::log(const std::string& msg) const { post_log_line(*poster_, log_text_, msg); }

LogSink ModeWindow::log_sink() const {
    // A copy of the poster, not of `this`: the sink may outlive the window.
    return [poster = poster_, view = log_text_](const std::string& msg) {
        post_log_line(*poster, view, msg);
    };
}

int ModeWindow::run() {
    show();
    raise();
    activateWindow();
    // Under the launcher its event loop is already running, so no nested loop is started.
    if (launcher_root_) return 0;
    return QApplication::exec();
}

void ModeWindow::closeEvent(QCloseEvent* event) {
    event->accept();
    _on_close();
}

void ModeWindow::_on_close() { close_window(); }

void ModeWindow::_back_to_launcher() { close_window(); }

void ModeWindow::close_window() {
    // A second call, for example a close request after the back button, returns here, so
    // end_session runs only once.
    if (closing_) return;
    closing_ = true;
    end_session();
    hide();
    // deleteLater rather than delete, because close_window may be running inside this widget's own
    // event handler or a button's signal.
    deleteLater();
    if (launcher_root_) {
        launcher_root_->show();
        launcher_root_->raise();
        launcher_root_->activateWindow();
    } else {
        // This window is the program's root: its end is the program's end.
        QCoreApplication::quit();
    }
}

}  // namespace quelvane::app
