#pragma once
// The frame both mode windows share: title, size, theme, header, notebook and activity log, and
// what closing does. HostApp and ClientApp derive from it, set their own fields, then call
// _build_ui() from their constructors (the tab builders are theirs).
//
// Threads: everything runs on the UI thread except log(), which any thread may call, and the
// signed-in state, which is guarded. Workers keep poster() or log_sink() copies, never `this`.
#include <QPlainTextEdit>
#include <QPointer>
#include <QTabWidget>
#include <QVBoxLayout>
#include <QWidget>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "app/dialogs.h"
#include "app/signed_in_state.h"
#include "app/ui_poster.h"

namespace quelvane::app {

// What differs between the two mode windows' frames.
struct ModeLook {
    QString mode_name;         // "Host" / "Client", in the title
    QString pill_text;         // "HOST CONSOLE" / "CLIENT DESK"
    std::string_view pill_bg;  // palette colour behind the pill
    QString log_tab;           // caption of the log tab
    QString log_group;         // caption of the log's Card
    std::string_view log_color;
};

// Writes activity-log lines from any thread; lines written after the window is gone are dropped.
using LogSink = std::function<void(const std::string&)>;

class ModeWindow : public QWidget {
    Q_OBJECT

public:
    ~ModeWindow() override;

    // Under the launcher: shows the window and returns at once (the launcher's loop serves it).
    // Without a launcher: runs the main loop until the window closes; returns its exit code.
    int run();

    // Any thread; returns at once. Appends "HH:MM:SS | msg" on the UI thread.
    void log(const std::string& msg) const;
    LogSink log_sink() const;
    std::shared_ptr<UiPoster> poster() const { return poster_; }

    // The close request's handler and the header button's action: the session-ending step,
    // then the window goes, then the launcher shows again (or, without one, the program ends).
    void _on_close();
    void _back_to_launcher();

    // A tab page under `caption`: a plain frame in bg with padding 2 and 4.
    QWidget* add_tab_page(const QString& caption);

    QTabWidget* notebook() const { return notebook_; }
    QPlainTextEdit* log_text() const { return log_text_; }
    QWidget* launcher_root() const { return launcher_root_; }
    // Shared with the sign-in workers, which may finish after the window has closed.
    const std::shared_ptr<SignedInState>& signed_in() const { return signed_in_; }
    Dialogs& dialogs() const { return dialogs_; }
    const ModeLook& look() const { return look_; }

protected:
    ModeWindow(QWidget* launcher_root, ModeLook look, Dialogs& dialogs);

    // Builds header, notebook, the mode's tabs (build_tabs) and the log tab.
    void _build_ui();

    virtual void build_tabs() = 0;
    // The mode's session-ending step (_stop_session / _disconnect).
    virtual void end_session() = 0;

    void closeEvent(QCloseEvent* event) override;

private:
    void _build_header(QVBoxLayout* outer);
    void _build_log_tab();
    void close_window();

    std::shared_ptr<SignedInState> signed_in_ = std::make_shared<SignedInState>();
    QPointer<QWidget> launcher_root_;
    ModeLook look_;
    Dialogs& dialogs_;
    std::shared_ptr<UiPoster> poster_;
    QTabWidget* notebook_ = nullptr;
    QPlainTextEdit* log_text_ = nullptr;
    bool closing_ = false;
};

}  // namespace quelvane::app
