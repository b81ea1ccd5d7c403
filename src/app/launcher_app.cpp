/*
 * Builds the launcher window: a header with the title, language buttons, tagline and subtitle,
 * then a slug badge and a row of two mode cards. Every language-dependent text is written by
 * _refresh_copy from the LauncherCopy matching lang_, so a language switch only changes lang_ and
 * rewrites the labels. Each card's button hands its ModeFactory to launch, which hides the
 * launcher, builds the mode window and runs it, and brings the launcher back with an error box
 * when that throws a std::exception.
 */
#include "app/launcher_app.h"

#include <QApplication>
#include <QCloseEvent>
#include <QHBoxLayout>
#include <QVBoxLayout>

#include "app/launcher_copy.h"
#include "brand/brand.h"
#include "brand/ui/theme.h"
#include "brand/ui/widgets.h"

namespace quelvane::app {

using namespace quelvane::brand;

// _build_ui has to run before _refresh_copy, which writes into the labels and buttons it creates;
// until then those pointers are null.
LauncherApp::LauncherApp(ModeFactory host_factory, ModeFactory client_factory, Dialogs& dialogs)
    : host_factory_(std::move(host_factory)),
      client_factory_(std::move(client_factory)),
      dialogs_(dialogs) {
    setWindowTitle(QStringLiteral("%1 Launcher v%2").arg(qtext(APP_NAME), qtext(VERSION)));
    resize(760, 560);
    setMinimumSize(720, 540);
    apply_theme(this);
    lang_ = "tr";
    _build_ui();
    _refresh_copy();
}

void LauncherApp::_build_ui() {
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    shell = make_frame(this, COLORS.bg);
    shell->setObjectName(QStringLiteral("shell"));
    outer->addWidget(shell);
    auto* column = new QVBoxLayout(shell);
    column->setContentsMargins(20, 18, 20, 18);
    column->setSpacing(0);

    // Header: title row, tagline, subtitle.
    QWidget* header = make_frame(shell, COLORS.bg);
    auto* header_column = new QVBoxLayout(header);
    header_column->setContentsMargins(0, 0, 0, 0);
    header_column->setSpacing(0);
    QWidget* title_row = make_frame(header, COLORS.bg);
    auto* title_layout = new QHBoxLayout(title_row);
    title_layout->setContentsMargins(0, 0, 0, 0);
    title_label = make_label(title_row, qtext(APP_NAME), 22, Weight::bold, COLORS.text);
    title_layout->addWidget(title_label);
    title_layout->addStretch(1);
    QWidget* lang_box = make_frame(title_row, COLORS.bg);
    auto* lang_layout = new QHBoxLayout(lang_box);
    lang_layout->setContentsMargins(0, 0, 0, 0);
    lang_layout->setSpacing(8);
    tr_button = make_button(lang_box, QStringLiteral("TR"), ButtonStyle::Ghost);
    en_button = make_button(lang_box, QStringLiteral("EN"), ButtonStyle::Ghost);
    tr_button->setObjectName(QStringLiteral("tr_button"));
    en_button->setObjectName(QStringLiteral("en_button"));
    connect(tr_button, &QPushButton::clicked, this, [this] { _set_lang("tr"); });
    connect(en_button, &QPushButton::clicked, this, [this] { _set_lang("en"); });
    lang_layout->addWidget(tr_button);
    lang_layout->addWidget(en_button);
    title_layout->addWidget(lang_box);
    header_column->addWidget(title_row);
    header_column->addSpacing(6);
    // Tagline and subtitle start empty and are filled by _refresh_copy.
    tagline_label = make_label(header, {}, 10, Weight::normal, COLORS.muted);
    header_column->addWidget(tagline_label, 0, Qt::AlignLeft);
    header_column->addSpacing(2);
    subtitle_label = make_label(header, {}, 11, Weight::normal, COLORS.text, {}, {.wraplength = 660});
    header_column->addWidget(subtitle_label, 0, Qt::AlignLeft);
    column->addWidget(header);
    column->addSpacing(12);

    // Badge row.
    QWidget* badge_row = make_frame(shell, COLORS.bg);
    auto* badge_layout = new QHBoxLayout(badge_row);
    badge_layout->setContentsMargins(0, 0, 0, 0);
    slug_badge = new QLabel(qtext(APP_SLUG), badge_row);
    slug_badge->setObjectName(QStringLiteral("slug_badge"));
    slug_badge->setFont(ui_font(9, Weight::bold));
    slug_badge->setContentsMargins(10, 4, 10, 4);
    set_background(slug_badge, COLORS.accent);
    set_text_color(slug_badge, INK);
    badge_layout->addWidget(slug_badge);
    badge_layout->addStretch(1);
    column->addWidget(badge_row);
    column->addSpacing(12);

    // Card row: the columns share the width equally whatever the cards' contents.
    QWidget* card_row = make_frame(shell, COLORS.bg);
    card_row->setObjectName(QStringLiteral("card_row"));
    auto* cards = new QHBoxLayout(card_row);
    cards->setContentsMargins(0, 0, 0, 0);
    cards->setSpacing(16);
    host_card = build_mode_card(card_row, "host");
    client_card = build_mode_card(card_row, "client");
    for (ModeCard* card : {&host_card, &client_card}) {
        // The Ignored horizontal policy makes the layout disregard each card's own width hint, so
        // the equal stretch factors of 1 split the row evenly.
        card->frame->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
        cards->addWidget(card->frame, 1);
    }
    connect(host_card.mode_button, &QPushButton::clicked, this, [this] { _launch_host(); });
    connect(client_card.mode_button, &QPushButton::clicked, this, [this] { _launch_client(); });
    column->addWidget(card_row, 0);
    column->addStretch(1);
}

void LauncherApp::_set_lang(const std::string& lang) {
    lang_ = lang;
    _refresh_copy();
}

void LauncherApp::_refresh_copy() {
    const LauncherCopy& copy = COPY(lang_);
    tagline_label->setText(qtext(copy.tagline));
    subtitle_label->setText(qtext(copy.subtitle));
    _refresh_card(host_card, copy.host_title, copy.host_subtitle, copy.host_body);
    _refresh_card(client_card, copy.client_title, copy.client_subtitle, copy.client_body);
    tr_button->setText(qtext(copy.lang_tr));
    en_button->setText(qtext(copy.lang_en));
}

void LauncherApp::_refresh_card(ModeCard& card, std::string_view title, std::string_view subtitle,
                                std::string_view body) {
    card.title_label->setText(qtext(title));
    card.subtitle_label->setText(qtext(subtitle));
    // Only the mode string "host" gets the accent colour; any other mode gets the alternate
    // accent.
    set_text_color(card.subtitle_label, card.mode == "host" ? COLORS.accent : COLORS.accent_alt);
    card.body_label->setText(qtext(body));
    // The button text fills {title} in the language's pattern: the English "Open {title}" with
    // "Host" gives "Open Host".
    QString button = qtext(COPY(lang_).open_mode);
    button.replace(QStringLiteral("{title}"), qtext(title));
    card.mode_button->setText(button);
}

void LauncherApp::_launch_host() { launch(host_factory_); }

void LauncherApp::_launch_client() { launch(client_factory_); }

// The launcher is hidden before the factory runs, so it is out of sight while the mode window is
// built and run; the factory receives the launcher, and the returned window is not kept here.
void LauncherApp::launch(const ModeFactory& factory) {
    hide();
    try {
        ModeWindow* window = factory(this);
        window->run();
    } catch (const std::exception& error) {
        show();
        dialogs_.error(this, QStringLiteral("Hata"),
                       QStringLiteral("Mod penceresi acilamadi: %1").arg(QString::fromUtf8(error.what())));
    }
}

// exec blocks until the loop quits, and its return value becomes run's.
int LauncherApp::run() {
    show();
    return QApplication::exec();
}

void LauncherApp::closeEvent(QCloseEvent* event) {
    // The launcher is the program's root window: closing it ends the program.
    event->accept();
    // quit is needed because configure_application turns off quitting when the last window closes,
    // so accepting the close alone would leave the loop running.
    QCoreApplication::quit();
}

}  // namespace quelvane::app
