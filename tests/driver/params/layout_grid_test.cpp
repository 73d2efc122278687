// The layout editor's boxes and the printer selection window on the offscreen
// platform, with the scripted prompter: expanding and collapsing by the
// title, confirming and clearing with the lists handed back, dropped files,
// the ">" printer choice and the "Font" button storing into printerNFonts.Dat.
// The printers are the queues of a private cupsd started by the test.

#include "driver/params/layout_grid.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QMimeData>
#include <QMouseEvent>
#include <QTimer>
#include <QUrl>

#include "common/codec.h"
#include "common/number_text.h"
#include "driver/output/cups_printer_system.h"
#include "driver/output/printer_fonts.h"
#include "driver/params/frm_printer_select.h"
#include "driver/params/layout_texts.h"
#include "support/fake_printers.h"
#include "support/private_cups.h"
#include "support/qt_app.h"
#include "support/scripted_prompter.h"
#include "support/temp_dir.h"

namespace quon::testing {
namespace {
namespace fs = std::filesystem;

// Turns UTF-8 literals, such as the Greek titles, into QString for comparing with the widgets.
QString q(const std::string& utf8) { return QString::fromUtf8(utf8.c_str()); }

// Two inputs, so boxes 0 and 1 are in use and box 2 is the first unused one.
const std::string kFileIn = "/pos/out/*.txt;/pos/b/*.txt";
const std::string kOutPrnNet = "LPT1,QR=0/0/3/3;WINPOffice,bitmap=/pics/bg.bmp,QR=900/400/150/150";

// A left click as the mouse gives it: pressed and released on the widget.
void click(QWidget* widget) {
    // Both events are aimed at the widget's centre, and the release carries no held buttons.
    const QPointF at = widget->rect().center();
    QMouseEvent press(QEvent::MouseButtonPress, at, widget->mapToGlobal(at), Qt::LeftButton, Qt::LeftButton,
                      Qt::NoModifier);
    QMouseEvent release(QEvent::MouseButtonRelease, at, widget->mapToGlobal(at), Qt::LeftButton, Qt::NoButton,
                        Qt::NoModifier);
    QApplication::sendEvent(widget, &press);
    QApplication::sendEvent(widget, &release);
}

// Lets the layouts take the boxes' new sizes: each level asks the one above.
void settle() {
    // Posted layout requests are delivered first, then other events, which may post further
    // requests; five rounds let the nested layouts settle.
    for (int round = 0; round < 5; ++round) {
        QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
        QApplication::processEvents();
    }
}

// Drags `data` onto the widget and drops it there; whether the drag was taken.
bool dragAndDrop(QWidget* widget, const QMimeData& data) {
    const QPoint at = widget->rect().center();
    // The drag is only offered; whether the widget accepts it is read back from the enter event at
    // the end.
    QDragEnterEvent enter(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(widget, &enter);
    // The drop is made even when the drag was refused: the box must ignore it all the same.
    QDropEvent drop(QPointF(at), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(widget, &drop);
    return enter.isAccepted();
}

// Runs `act` on the printer selection window once it is shown modally.
void whenSelectionShows(std::function<void(FrmPrinterSelect&)> act) {
    // The selection window runs its own modal loop inside the button click, so only a timer firing
    // within that loop can reach it. The timer has no parent and deletes itself once it has acted.
    auto* poll = new QTimer;
    poll->setInterval(10);
    QObject::connect(poll, &QTimer::timeout, poll, [poll, act] {
        // Keeps polling every 10 ms until the active modal widget is a visible FrmPrinterSelect.
        auto* window = dynamic_cast<FrmPrinterSelect*>(QApplication::activeModalWidget());
        if (!window || !window->isVisible()) return;
        poll->stop();
        poll->deleteLater();
        act(*window);
        if (window->isVisible()) window->CancelButton()->click();  // never leave the test waiting
    });
    poll->start();
}

class LayoutGridTest : public ::testing::Test {
protected:
    // Called before any test builds a widget.
    LayoutGridTest() { qtApp(); }

    // Each grid shares the fixture's prompter, fonts folder and printer hook. Its font chooser
    // records the preset it was started with and returns nextFont, so an empty nextFont acts as a
    // cancelled chooser.
    std::unique_ptr<LayoutGrid> makeGrid(IPrinterSystem& printers) {
        auto grid = std::make_unique<LayoutGrid>(LayoutGridDeps{prompter, printers, app.path(),
                                                                [this](const FontChoice& preset, QWidget*) {
                                                                    presets.push_back(preset);
                                                                    return nextFont;
                                                                },
                                                                selectPrinter});
        // Records each pair of rebuilt lists, so an empty `lists` means nothing was confirmed or
        // cleared.
        grid->listsChanged = [this](const std::string& fileIn, const std::string& outPrnNet) {
            lists.emplace_back(fileIn, outPrnNet);
        };
        grid->fill(kFileIn, kOutPrnNet);
        // Sized and shown so that position, height and visibility checks reflect a real layout.
        grid->resize(grid->sizeHint());
        grid->show();
        QApplication::processEvents();
        return grid;
    }
    // Sets the text directly instead of typing keys, which would trigger no confirmation by
    // itself.
    static void type(QLineEdit* edit, const char* text) { edit->setText(q(text)); }

    TempDir app;
    ScriptedPrompter prompter;
    FakePrinterSystem noPrinters;  // for tests that never open the printer selection
    // Tests that set it get its result in place of the window, and each call passes the window
    // title.
    std::function<std::optional<clsPRSelect>(const std::string&)> selectPrinter;  // empty: the real window
    std::vector<FontChoice> presets;
    // Empty by default, so the chooser reports a cancel unless a test sets a font.
    std::optional<FontChoice> nextFont;
    std::vector<std::pair<std::string, std::string>> lists;
};

TEST_F(LayoutGridTest, ThirtyBoxesInThreeColumnsAndATitleClickOpensOrClosesOne) {
    auto grid = makeGrid(noPrinters);
    EXPECT_EQ(grid->expandedIndex(), -1);
    EXPECT_EQ(grid->box(0)->lblName()->text(), q("Είσοδος 1"));
    EXPECT_EQ(grid->box(1)->lblName()->text(), q("Είσοδος 2"));
    EXPECT_EQ(grid->box(2)->lblName()->text(), q(layout_text::kUnsetTitle));
    // cIndex is one-based, so box index 29 reports 30.
    EXPECT_EQ(grid->box(29)->cIndex(), 30);
    // An index past the 30 boxes gives no box.
    EXPECT_EQ(grid->box(30), nullptr);
    // Row by row, three a row.
    for (int k = 0; k < kLayoutBoxCount; ++k) {
        const QPoint at = grid->box(k)->pos();
        // k % 3 is the column: boxes in one row share a y and move right, and each box sits below
        // the one three places before it.
        if (k % 3 > 0) {
            EXPECT_EQ(at.y(), grid->box(k - 1)->pos().y()) << k;
            EXPECT_GT(at.x(), grid->box(k - 1)->pos().x()) << k;
        }
        if (k >= 3) {
            EXPECT_GT(at.y(), grid->box(k - 3)->pos().y()) << k;
        }
        EXPECT_FALSE(grid->box(k)->txtName(0)->isVisible()) << k;  // only the title line shows
    }
    // The height of a collapsed box is the baseline for telling an expanded box apart.
    const int titleHeight = grid->box(4)->height();

    struct Step {
        int clickedBox;
        int expanded;
    };
    // Traced: 4 opens, 4 closes, 4 reopens, 7 switches the expansion to 7, and 7 closes it.
    for (const Step& s : {Step{4, 4}, Step{4, -1}, Step{4, 4}, Step{7, 7}, Step{7, -1}}) {
        click(grid->box(s.clickedBox)->lblName());
        settle();
        EXPECT_EQ(grid->expandedIndex(), s.expanded) << "after a click on " << s.clickedBox;
        for (int k = 0; k < kLayoutBoxCount; ++k) {
            EXPECT_EQ(grid->box(k)->txtName(0)->isVisible(), k == s.expanded) << k;
            // Only the expanded box grows taller than a title line.
            EXPECT_EQ(grid->box(k)->height() > titleHeight, k == s.expanded) << k;
        }
    }
}

TEST_F(LayoutGridTest, OkTakesTheBoxAndHandsTheRebuiltListsOnAndXClearsIt) {
    auto grid = makeGrid(noPrinters);
    CtrlInout* box = grid->box(2);
    click(box->lblName());
    // An unused box cannot be cleared.
    EXPECT_FALSE(box->lblCancel()->isEnabled());

    // Without a source nothing happens.
    type(box->txtName(1), "LPT2");
    // cmdSave is the box's OK; with no source it is refused silently, so the list and title stay
    // as they were.
    box->cmdSave()->click();
    EXPECT_TRUE(lists.empty());
    EXPECT_EQ(box->lblName()->text(), q(layout_text::kUnsetTitle));

    type(box->txtName(0), "/pos/c/*.txt");
    // Out of range, since the QR limits are -32768 to 32767; the check applies even though the
    // output is a port.
    type(box->txtPx(), "70000");  // a QR number out of range is refused and told
    box->cmdSave()->click();
    EXPECT_TRUE(lists.empty());
    ASSERT_EQ(prompter.shown().size(), 1u);
    EXPECT_NE(prompter.shown()[0].text.find(layout_text::kQrX), std::string::npos);

    type(box->txtPx(), "5");
    box->cmdSave()->click();
    ASSERT_EQ(lists.size(), 1u);
    EXPECT_EQ(lists[0].first, kFileIn + ";/pos/c/*.txt");
    // The new item takes X 5 from txtPx, and the other QR fields keep 0, 3 and 3.
    EXPECT_EQ(lists[0].second, kOutPrnNet + ";LPT2,QR=5/0/3/3");
    EXPECT_EQ(box->lblName()->text(), q("Είσοδος 3"));
    EXPECT_TRUE(box->lblCancel()->isEnabled());
    EXPECT_TRUE(box->imgPort()->isVisibleTo(box));
    EXPECT_FALSE(box->imgPrint()->isVisibleTo(box));
    // A port shows its picture and hides the QR fields.
    EXPECT_FALSE(box->txtPx()->isVisibleTo(box));  // no QR for a port

    click(grid->box(0)->lblCancel());
    ASSERT_EQ(lists.size(), 2u);
    // Clearing box 0 leaves the leading ";" in both lists, since box 1 and the new box 2 still add
    // theirs.
    EXPECT_EQ(lists[1].first, ";/pos/b/*.txt;/pos/c/*.txt");
    EXPECT_EQ(lists[1].second, ";WINPOffice,bitmap=/pics/bg.bmp,QR=900/400/150/150;LPT2,QR=5/0/3/3");
    EXPECT_EQ(grid->box(0)->lblName()->text(), QString());
    EXPECT_FALSE(grid->box(0)->lblCancel()->isEnabled());

    // A second click on the now unused box's clear label rebuilds nothing.
    click(grid->box(0)->lblCancel());  // a box not in use has nothing to clear
    EXPECT_EQ(lists.size(), 2u);
}

TEST_F(LayoutGridTest, ExactlyOneDroppedFileGoesIntoTheSourceOrPictureBox) {
    auto grid = makeGrid(noPrinters);
    CtrlInout* box = grid->box(1);
    click(box->lblName());
    // The space in the name shows that the file path is taken as the local path, not as URL text.
    const QString one = QStringLiteral("/var/spool/pos/inv 1.txt");
    const QString other = QStringLiteral("/var/spool/pos/inv2.txt");

    struct Case {
        const char* what;
        QList<QUrl> urls;
        QString text;
        bool taken;
    };
    // Only a single local file is taken; two files, plain text or a web address are all refused,
    // and the text stays unchanged.
    const Case cases[] = {
        {"two files", {QUrl::fromLocalFile(one), QUrl::fromLocalFile(other)}, {}, false},
        {"plain text", {}, QStringLiteral("/some/typed/path"), false},
        {"a web address", {QUrl(QStringLiteral("https://example.gr/inv.txt"))}, {}, false},
        {"one file", {QUrl::fromLocalFile(one)}, {}, true},
    };
    // The source field (0) and the picture field (2) accept drops; the output field is not tried.
    for (int field : {0, 2}) {
        QLineEdit* edit = box->txtName(field);
        const QString before = edit->text();
        for (const Case& c : cases) {
            QMimeData data;
            if (!c.urls.isEmpty()) data.setUrls(c.urls);
            if (!c.text.isEmpty()) data.setText(c.text);
            EXPECT_EQ(dragAndDrop(edit, data), c.taken) << field << " " << c.what;
            EXPECT_EQ(edit->text(), c.taken ? one : before) << field << " " << c.what;
        }
    }
    EXPECT_TRUE(lists.empty());  // a drop confirms nothing
}

TEST_F(LayoutGridTest, EnteringATextBoxSelectsItsWholeText) {
    auto grid = makeGrid(noPrinters);
    click(grid->box(1)->lblName());
    for (int field : {0, 1, 2}) {
        QLineEdit* edit = grid->box(1)->txtName(field);
        edit->deselect();
        // The focus event is sent directly, since an offscreen window need not give real focus.
        QFocusEvent focus(QEvent::FocusIn, Qt::MouseFocusReason);
        QApplication::sendEvent(edit, &focus);
        QApplication::processEvents();
        EXPECT_EQ(edit->selectedText(), edit->text()) << field;
        // Confirms there was text to select, so the check above is not trivially met by two empty
        // strings.
        EXPECT_FALSE(edit->text().isEmpty()) << field;
    }
}

TEST_F(LayoutGridTest, APrinterChoiceFillsTheOutputBoxOnlyAndCancelLeavesItAlone) {
    std::vector<std::string> titles;
    std::optional<clsPRSelect> answer;
    // Stands in for the window: records each title and returns `answer`, which is empty the first
    // time, like a cancel.
    selectPrinter = [&](const std::string& title) {
        titles.push_back(title);
        return answer;
    };
    auto grid = makeGrid(noPrinters);
    CtrlInout* box = grid->box(0);
    click(box->lblName());

    // Command1 is the box's ">" button.
    box->Command1()->click();  // cancelled
    EXPECT_EQ(box->txtName(1)->text(), QStringLiteral("LPT1"));

    struct Case {
        clsPRSelect chosen;
        const char* shown;
    };
    for (const Case& c : {Case{{"Labels", true}, "WINRLabels"}, Case{{"Office", false}, "WINPOffice"}}) {
        answer = c.chosen;
        box->Command1()->click();
        EXPECT_EQ(box->txtName(1)->text(), q(c.shown));
    }
    // One call for the cancel and one for each choice, all with the same title.
    ASSERT_EQ(titles.size(), 3u);
    EXPECT_EQ(titles[0], layout_text::kSelectPrinterTitle);
    // Not taken until "OK": the picture still says port, no list was rebuilt.
    EXPECT_TRUE(lists.empty());
    // The picture is updated only when the box is confirmed, not when the output text changes.
    EXPECT_TRUE(box->imgPort()->isVisibleTo(box));

    box->cmdSave()->click();
    ASSERT_EQ(lists.size(), 1u);
    // The last choice, "WINPOffice", replaces "LPT1", and box 0 keeps its QR piece.
    EXPECT_EQ(lists[0].second, "WINPOffice,QR=0/0/3/3;WINPOffice,bitmap=/pics/bg.bmp,QR=900/400/150/150");
    EXPECT_TRUE(box->imgPrint()->isVisibleTo(box));
    EXPECT_FALSE(box->imgPort()->isVisibleTo(box));
    EXPECT_TRUE(box->txtPx()->isVisibleTo(box));
}

// The real printer selection window over a private CUPS.
class PrinterSelectionTest : public LayoutGridTest {
protected:
    // Each test needs the private CUPS server and three queues, one of them with a Greek name.
    void SetUp() override {
        ASSERT_TRUE(cups.running()) << cups.error();
        for (const char* name : {"Labels", "Office", "Γραφείο"})
            ASSERT_NE(cups.addQueue(name, std::string(name) == "Office"), nullptr) << name;
        queues = printers.printerNames();
        ASSERT_EQ(queues.size(), 3u);
        // Finds the Greek queue's place in CUPS's order; if it is missing, find gives 3 and the
        // assertion fails.
        greek = static_cast<int>(std::find(queues.begin(), queues.end(), "Γραφείο") - queues.begin());
        ASSERT_LT(greek, 3);
    }
    fs::path fontsFile() const { return printerFontsPath(app.path()); }

    PrivateCups cups;
    // Declared after `cups`, so it is constructed once CUPS_SERVER is set.
    CupsPrinterSystem printers;  // the server of CUPS_SERVER, set by `cups`
    // In the order CUPS lists them; the Greek name reaches Param.ini as Windows-1253.
    std::vector<std::string> queues;
    int greek = -1;
};

TEST_F(PrinterSelectionTest, TheWindowListsThePrintersAndARawChoiceGivesWinrAndTheName) {
    auto grid = makeGrid(printers);
    CtrlInout* box = grid->box(0);
    click(box->lblName());

    bool seen = false;
    whenSelectionShows([&](FrmPrinterSelect& w) {
        seen = true;
        EXPECT_EQ(w.windowTitle(), q("Επιλογή εξόδου εκτπύπωσης"));
        EXPECT_EQ(w.lblTitle()->text(), q("Επιλογή Εκτυπωτή.."));
        EXPECT_TRUE(w.lblTitle()->font().bold());
        EXPECT_EQ(w.chkRaw()->text(), q("Μή γραφική εκτύπωση"));
        ASSERT_EQ(w.cmbDocType()->count(), 3);
        for (int i = 0; i < 3; ++i) {
            EXPECT_EQ(w.cmbDocType()->itemText(i), q(queues[static_cast<std::size_t>(i)]));
            // Each entry's data is its own position in the list.
            EXPECT_EQ(w.cmbDocType()->itemData(i).toInt(), i);
        }
        EXPECT_TRUE(w.OKButton()->isDefault());
        // OK and "Font" stay disabled until a printer is chosen.
        EXPECT_FALSE(w.OKButton()->isEnabled());
        EXPECT_FALSE(w.cmdFont()->isEnabled());
        EXPECT_TRUE(w.windowFlags().testFlag(Qt::Tool));
        EXPECT_FALSE(w.windowFlags().testFlag(Qt::WindowCloseButtonHint));

        // Esc presses "Font", which does nothing before a printer is chosen.
        QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
        QApplication::sendEvent(&w, &escape);
        EXPECT_TRUE(w.isVisible());
        EXPECT_TRUE(presets.empty());

        // Choosing a printer enables OK and "Font"; with the raw box ticked, OK gives "WINR" and
        // the name.
        w.cmbDocType()->setCurrentIndex(greek);
        EXPECT_TRUE(w.OKButton()->isEnabled());
        EXPECT_TRUE(w.cmdFont()->isEnabled());
        w.chkRaw()->setChecked(true);
        w.OKButton()->click();
    });
    box->Command1()->click();
    ASSERT_TRUE(seen);
    // The box shows the name as text; confirming turns it into Windows-1253 in the list.
    EXPECT_EQ(box->txtName(1)->text(), q("WINRΓραφείο"));
    EXPECT_TRUE(lists.empty());

    box->cmdSave()->click();  // Param.ini's list holds the name in Windows-1253
    ASSERT_EQ(lists.size(), 1u);
    EXPECT_EQ(lists[0].second,
              utf8ToWin1253("WINRΓραφείο,QR=0/0/3/3;") + "WINPOffice,bitmap=/pics/bg.bmp,QR=900/400/150/150");
}

TEST_F(PrinterSelectionTest, CancellingTheSelectionLeavesTheOutputAsItWas) {
    auto grid = makeGrid(printers);
    CtrlInout* box = grid->box(1);
    click(box->lblName());
    type(box->txtName(1), "WINPOffice (typed)");

    using Act = std::function<void(FrmPrinterSelect&)>;
    // The window's Cancel button, and a plain close(), both leave the typed output unchanged.
    const Act cancels[] = {
        [](FrmPrinterSelect& w) {
            w.cmbDocType()->setCurrentIndex(0);
            w.CancelButton()->click();
        },
        [](FrmPrinterSelect& w) { w.close(); },  // closed by the window manager
    };
    for (const Act& act : cancels) {
        bool seen = false;
        whenSelectionShows([&](FrmPrinterSelect& w) {
            seen = true;
            act(w);
        });
        box->Command1()->click();
        ASSERT_TRUE(seen);
        EXPECT_EQ(box->txtName(1)->text(), QStringLiteral("WINPOffice (typed)"));
    }
    EXPECT_TRUE(lists.empty());
}

TEST_F(PrinterSelectionTest, TheFontButtonStoresThePrintersFontAndShowsItNextTime) {
    auto grid = makeGrid(printers);
    CtrlInout* box = grid->box(0);
    click(box->lblName());
    const std::string key = utf8ToWin1253("Γραφείο");

    // The chosen font is stored under the printer's name; the size is rounded.
    nextFont = FontChoice{"DejaVu Sans Mono", 11.6, true, false, true, true};
    whenSelectionShows([&](FrmPrinterSelect& w) {
        w.cmbDocType()->setCurrentIndex(greek);
        w.cmdFont()->click();
        w.CancelButton()->click();
    });
    box->Command1()->click();
    ASSERT_EQ(presets.size(), 1u);
    // With no record stored yet, the chooser starts from this default.
    EXPECT_EQ(presets[0], (FontChoice{"Courier New Greek", 10}));  // nothing stored yet: the default
    // Records are keyed by the printer's name in Windows-1253, and the stored name is padded.
    PrinterFont stored = ReadPrinterFont(fontsFile(), key);
    EXPECT_EQ(trim(stored.name), "DejaVu Sans Mono");
    EXPECT_EQ(stored.size, 12);
    EXPECT_TRUE(stored.bold);
    EXPECT_FALSE(stored.italic);
    EXPECT_TRUE(stored.strikethrough);
    EXPECT_TRUE(stored.underline);
    // One record in the file, so only the Greek printer has a font stored.
    EXPECT_EQ(fs::file_size(fontsFile()), kPrinterFontRecordSize);
    // A printer with no record reads back as a default PrinterFont.
    EXPECT_EQ(ReadPrinterFont(fontsFile(), "Office"), PrinterFont{});  // other printers keep the default

    // Next time the chooser starts from it; Esc presses "Font"; a cancelled
    // chooser stores nothing; another choice replaces the record.
    nextFont.reset();
    whenSelectionShows([&](FrmPrinterSelect& w) {
        w.cmbDocType()->setCurrentIndex(greek);
        QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
        QApplication::sendEvent(&w, &escape);
        EXPECT_TRUE(w.isVisible());
        nextFont = FontChoice{"DejaVu Serif", 9, false, true, false, false};
        w.cmdFont()->click();
        w.OKButton()->click();
    });
    box->Command1()->click();
    // Three presets: the first run, the cancelled chooser from Esc, and the "Font" click.
    ASSERT_EQ(presets.size(), 3u);
    // The chooser starts from the stored record, with its size already rounded to 12.
    EXPECT_EQ(presets[1], (FontChoice{"DejaVu Sans Mono", 12, true, false, true, true}));
    stored = ReadPrinterFont(fontsFile(), key);
    EXPECT_EQ(trim(stored.name), "DejaVu Serif");
    EXPECT_EQ(stored.size, 9);
    EXPECT_TRUE(stored.italic);
    // Still one record: the new font replaced the old one instead of adding another.
    EXPECT_EQ(fs::file_size(fontsFile()), kPrinterFontRecordSize);
    // OK with the raw box unticked gives "WINP" and the name.
    EXPECT_EQ(box->txtName(1)->text(), q("WINPΓραφείο"));
    EXPECT_TRUE(prompter.shown().empty());
}

TEST_F(PrinterSelectionTest, AFontThatCannotBeStoredIsTold) {
    // A directory at the file's path makes the store fail.
    fs::create_directory(fontsFile());  // printerNFonts.Dat cannot be read or replaced
    // Built directly without a grid; its chooser returns the preset unchanged, so "Font" goes
    // straight on to storing.
    FrmPrinterSelect w({prompter, printers, app.path(),
                        [](const FontChoice& preset, QWidget*) { return std::optional<FontChoice>(preset); }});
    w.addPrinters(printers.printerNames());
    w.cmbDocType()->setCurrentIndex(1);
    w.cmdFont()->click();
    ASSERT_EQ(prompter.shown().size(), 1u);
    EXPECT_EQ(prompter.shown()[0].icon, MsgIcon::Error);
    // rfind from position 0 matches only at the start, so the message begins with kFontNotSaved.
    EXPECT_EQ(prompter.shown()[0].text.rfind(layout_text::kFontNotSaved, 0), 0u) << prompter.shown()[0].text;
    // The failed store leaves the directory where it was.
    EXPECT_TRUE(fs::is_directory(fontsFile()));
}

}  // namespace
}  // namespace quon::testing
