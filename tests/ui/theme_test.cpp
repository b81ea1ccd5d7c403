// The themed look read back from real widgets: what they paint, not what was configured.
#include <QApplication>
#include <QGroupBox>
#include <QLineEdit>
#include <QStyle>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>
#include <QVBoxLayout>

#include "brand/brand.h"
#include "brand/ui/theme.h"
#include "brand/ui/widgets.h"
#include "support/widget_colours.h"

using namespace quelvane;
using namespace quelvane::brand;
using quelvane::test::dominant_colour;
using quelvane::test::render;
using quelvane::test::second_colour;

namespace {

// Text is antialiased: its colour shows pure only where a stroke covers a whole pixel.
int pixels_of(const QImage& image, const char* colour) {
    // Keys of the histogram are opaque, and QColor(colour).rgb() is opaque too, so an exact match
    // is found; an absent colour counts 0.
    const auto counts = quelvane::test::colour_histogram(image);
    const auto it = counts.find(QColor(colour).rgb());
    return it == counts.end() ? 0 : it->second;
}

}  // namespace

// Reads colours from real renderings, so the checks hold for what Qt paints after theming, not
// only for palette entries.
class ThemeTest : public QObject {
    Q_OBJECT

private slots:
    // Runs once before all cases; root_ is themed once and parents the widgets that later cases
    // make.
    void initTestCase() {
        root_ = std::make_unique<QWidget>();
        apply_theme(root_.get());
    }

    void buttons_paint_their_face_and_text_per_state_data() {
        QTest::addColumn<int>("style");
        QTest::addColumn<bool>("enabled");
        QTest::addColumn<QColor>("face");
        QTest::addColumn<QColor>("text");
        QTest::newRow("accent") << int(ButtonStyle::Accent) << true << QColor("#59d0ff") << QColor("#04111f");
        QTest::newRow("accent disabled") << int(ButtonStyle::Accent) << false << QColor("#345271") << QColor("#8ea4bc");
        QTest::newRow("ghost") << int(ButtonStyle::Ghost) << true << QColor("#1a3158") << QColor("#f5f7fb");
        QTest::newRow("ghost disabled") << int(ButtonStyle::Ghost) << false << QColor("#243853") << QColor("#7b8ea7");
    }

    void buttons_paint_their_face_and_text_per_state() {
        QFETCH(int, style);
        QFETCH(bool, enabled);
        QFETCH(QColor, face);
        QFETCH(QColor, text);
        // Broad letters leave many fully covered pixels, so the text colour reliably ranks second
        // after the face.
        QPushButton* button = make_button(root_.get(), "MMMM WWWW HHHH", ButtonStyle(style));
        button->setEnabled(enabled);
        // Sizing to the hint first makes the grab show only the button's own face and text.
        button->adjustSize();
        const QImage image = render(button);
        QCOMPARE(dominant_colour(image), face);
        QCOMPARE(second_colour(image), text);
        // Padding 14 x 10 around the text at least.
        QVERIFY(button->sizeHint().height() >= button->fontMetrics().height() + 20);
        // Deleted explicitly so buttons from earlier rows do not pile up under root_.
        delete button;
    }

    void notebook_tabs_paint_selected_and_unselected_colours() {
        QTabWidget notebook;
        notebook.addTab(new QWidget, "Selected MMMM");
        notebook.addTab(new QWidget, "Other MMMM");
        notebook.resize(400, 200);
        notebook.show();
        QVERIFY(QTest::qWaitForWindowExposed(&notebook));
        QTabBar* bar = notebook.tabBar();
        const QImage image = render(bar);
        // Cutting off the top 10 pixels removes the notebook background margin, so the dominant
        // colour is the tab face itself.
        const QImage selected = image.copy(bar->tabRect(0).adjusted(0, 10, 0, 0));
        const QImage other = image.copy(bar->tabRect(1).adjusted(0, 10, 0, 0));
        QCOMPARE(dominant_colour(selected), QColor("#1a3158"));
        // The selected tab shows its text colour in at least three pure pixels and none of the
        // unselected text colour; the other tab is checked the opposite way.
        QVERIFY(pixels_of(selected, "#f5f7fb") >= 3);
        QCOMPARE(pixels_of(selected, "#93a4c3"), 0);
        QCOMPARE(dominant_colour(other), QColor("#0f1b33"));
        QVERIFY(pixels_of(other, "#93a4c3") >= 3);
        QCOMPARE(pixels_of(other, "#f5f7fb"), 0);
        // The 10-pixel top margin shows the notebook's background.
        QCOMPARE(image.pixelColor(bar->tabRect(0).left() + 3, bar->tabRect(0).top() + 3), QColor("#09111f"));
    }

    void entry_and_card_paint_their_surfaces() {
        QWidget holder;
        auto* layout = new QVBoxLayout(&holder);
        auto* entry = new QLineEdit("MMMM WWWW", &holder);
        QGroupBox* card = make_card(&holder, "Caption");
        // The minimum size makes the card's face outweigh its caption text in the count.
        card->setMinimumSize(200, 80);
        layout->addWidget(entry);
        layout->addWidget(card);
        holder.show();
        QVERIFY(QTest::qWaitForWindowExposed(&holder));
        const QImage entry_image = render(entry);
        QCOMPARE(dominant_colour(entry_image), QColor("#edf3ff"));
        // At least three pure pixels of the entry's text colour must appear inside its face.
        QVERIFY(pixels_of(entry_image, "#071221") >= 3);
        QCOMPARE(dominant_colour(render(card)), QColor("#0f1b33"));
    }

    void make_label_defaults_to_text_colour_and_parent_background() {
        // An empty colour argument must fall back to the text colour and to the background of the
        // frame it sits in.
        QWidget* frame = make_frame(root_.get(), COLORS.bg);
        QLabel* plain = make_label(frame, "MMMM", 12, Weight::bold, "");
        QCOMPARE(plain->palette().color(QPalette::WindowText), QColor("#f5f7fb"));
        QCOMPARE(plain->palette().color(QPalette::Window), QColor("#09111f"));
        plain->adjustSize();
        QCOMPARE(dominant_colour(render(plain)), QColor("#09111f"));
        QCOMPARE(second_colour(render(plain)), QColor("#f5f7fb"));

        QWidget* panel = make_frame(root_.get(), COLORS.panel);
        // With only a text argument the label takes the panel's background from its parent.
        QLabel* inherited = make_label(panel, "x");
        QCOMPARE(inherited->palette().color(QPalette::Window), QColor("#0f1b33"));
        // Explicit colours override both defaults, even when the parent frame has another
        // background.
        QLabel* given = make_label(frame, "x", 10, Weight::normal, COLORS.danger, COLORS.panel);
        QCOMPARE(given->palette().color(QPalette::WindowText), QColor("#ff7a90"));
        QCOMPARE(given->palette().color(QPalette::Window), QColor("#0f1b33"));
        QCOMPARE(given->font().pointSize(), 10);
        QCOMPARE(plain->font().bold(), true);
    }

    void wrapped_label_breaks_at_its_wrap_length() {
        // Forty repetitions of "word " are far wider than 260, so the hint width is pinned at 260
        // and the text must spill over more than three lines.
        QLabel* label = make_label(root_.get(), QString("word ").repeated(40), 10, Weight::normal,
                                   {}, {}, {.wraplength = 260});
        QCOMPARE(label->sizeHint().width(), 260);
        QVERIFY(label->sizeHint().height() > 3 * label->fontMetrics().lineSpacing());
    }

    // Applying the theme again, to a new widget and to root_, must leave the application's sheet,
    // palette and style as they were while the new widget still gets the themed window colour.
    void applying_the_theme_again_changes_nothing() {
        const QString sheet = qApp->styleSheet();
        const QPalette palette = qApp->palette();
        const QString style = qApp->style()->name();
        QWidget second;
        apply_theme(&second);
        apply_theme(root_.get());
        QCOMPARE(qApp->styleSheet(), sheet);
        QVERIFY(qApp->palette() == palette);
        QCOMPARE(qApp->style()->name(), style);
        QCOMPARE(second.palette().color(QPalette::Window), QColor("#09111f"));
    }

    void design_fonts_resolve_to_installed_families() {
        for (const QFont& font : {ui_font(10), semibold_font(10), mono_font(10)}) {
            // QFontInfo reports the family actually matched, which must not be empty for any of
            // the three fonts.
            const QString family = QFontInfo(font).family();
            QVERIFY2(!family.isEmpty(), qPrintable(font.family()));
        }
        // The mono font has to match a fixed-pitch family.
        QVERIFY(QFontInfo(mono_font(10)).fixedPitch());
    }

private:
    std::unique_ptr<QWidget> root_;
};

QTEST_MAIN(ThemeTest)
#include "theme_test.moc"
