// The parameters window on the offscreen platform, over the device component
// and its emulated device: what it shows of Param.ini, how its controls
// behave, and what a save writes and hands to the main window.

#include <QApplication>
#include <QFocusEvent>
#include <QMouseEvent>
#include <QTest>
#include <gtest/gtest.h>

#include "component/web_update_box.h"
#include "common/codec.h"
#include "common/device/box_settings.h"
#include "driver/params/frm_param.h"
#include "driver/params/param_texts.h"
#include "support/fake_printers.h"
#include "support/placement_fakes.h"
#include "support/qt_app.h"
#include "support/scripted_prompter.h"
#include "support/temp_dir.h"

namespace quon::testing {
namespace {
namespace fs = std::filesystem;

class ParamWindow : public ::testing::Test {
protected:
    ParamWindow() {
        qtApp();
        componentDir.write("quonports.ini", "com1 = emulated timeout=300 retries=1\r\n");
        componentDir.write("quondll.ini", "[Folders]\r\n/var/quon/SignFiles\r\n");
    }
    std::unique_ptr<FrmParam> open() {
        auto w = std::make_unique<FrmParam>(
            ParamEditorDeps{prompter, [this] { return &box; }, runner, app.path(),
                            [this](const std::string& port) { refreshedWith.push_back(port); }},
            printers);
        w->show();
        return w;
    }
    static void focus(QWidget* control, bool in) {
        QFocusEvent event(in ? QEvent::FocusIn : QEvent::FocusOut);
        QCoreApplication::sendEvent(control, &event);
    }

    TempDir app, componentDir;
    ScriptedPrompter prompter;
    component::WebUpdateBox box{componentDir.path(), prompter};
    RecordingRunner runner;
    FakePrinterSystem printers;
    std::vector<std::string> refreshedWith;
};

TEST_F(ParamWindow, ShowsParamIniAsTheDriverReadsIt) {
    app.write("Param.ini", "com1\r\nfin/pos/in/*.txt\r\ndos1\r\nSst00\r\nSen3\r\nPrN/out/a.prn\r\nIdTShop 2\r\n"
                           "SIN3\r\nFTP1\r\nFTI30\r\n");
    auto w = open();
    EXPECT_EQ(w->comList()->currentText(), QStringLiteral("1"));
    EXPECT_TRUE(w->Dos_()->isChecked());
    EXPECT_EQ(w->SignSt()->text(), QStringLiteral("0"));
    EXPECT_EQ(w->SignEnd()->text(), QStringLiteral("3"));
    EXPECT_EQ(w->IdTxt()->text(), QStringLiteral("Shop 2"));
    EXPECT_TRUE(w->Option1(0)->isChecked()) << "SIN 3 leaves one line selected";
    EXPECT_EQ(w->FileIn(), "/pos/in/*.txt");
    EXPECT_EQ(w->OutPrnNet(), "/out/a.prn");
    EXPECT_EQ(w->layoutGrid()->box(0)->txtName(0)->text(), QStringLiteral("/pos/in/*.txt"));
    EXPECT_EQ(w->layoutGrid()->box(0)->txtName(1)->text(), QStringLiteral("/out/a.prn"));
    EXPECT_EQ(w->RootBox()->text(), QStringLiteral("/var/quon/SignFiles")) << "the line after the section header";
    // Without an FTP source the FTP lines are not taken and their controls are off.
    EXPECT_FALSE(w->FtpUse()->isChecked());
    EXPECT_EQ(w->FtpInterval()->text(), QStringLiteral("05"));
    for (QWidget* c : {static_cast<QWidget*>(w->FtpUse()), static_cast<QWidget*>(w->FtpInterval()),
                       static_cast<QWidget*>(w->FtpIntervalCaption())})
        EXPECT_FALSE(c->isEnabled());
    EXPECT_EQ(w->Text2()->text(), QStringLiteral("KRW"));
    EXPECT_FALSE(w->Text2()->isEnabled());
    EXPECT_FALSE(w->FileNameSuffix()->isVisible());
    EXPECT_EQ(w->windowTitle(), QString::fromUtf8(param_text::kTitle));

    w->setFileIn("FTP:host|user|secret|in|ans|/pos/in");
    EXPECT_TRUE(w->FtpUse()->isEnabled());
    EXPECT_TRUE(w->FtpInterval()->isEnabled());
    EXPECT_TRUE(w->FtpIntervalCaption()->isEnabled());

    // A line the reader cannot take stops the loading there: the rest keeps the window's defaults.
    app.write("Param.ini", "comcom2\r\nsupX\r\nPrN/out/a.prn\r\n");
    auto stopped = open();
    EXPECT_EQ(stopped->comList()->currentText(), QStringLiteral("com2"));
    EXPECT_EQ(stopped->OutPrnNet(), "");
    EXPECT_EQ(stopped->RootBox()->text(), QString());
    EXPECT_EQ(stopped->layoutGrid()->box(0)->txtName(0)->text(), QString()) << "the layout editor is not filled";
}

TEST_F(ParamWindow, ControlsFollowEachOther) {
    auto w = open();
    // Converting to DOS Greek means the documents are then DOS Greek.
    w->Cnv2437()->click();
    EXPECT_TRUE(w->Dos_()->isChecked());
    w->Cnv2437()->click();
    EXPECT_TRUE(w->Dos_()->isChecked()) << "unticking changes nothing else";

    // Deleting the device files after a backup only goes with the backup of the Z report.
    w->BackupCreateWZ()->click();
    w->BackupCreateDel()->click();
    EXPECT_TRUE(w->BackupCreateDel()->isChecked());
    w->BackupCreateWZ()->click();
    EXPECT_FALSE(w->BackupCreateDel()->isChecked());
    w->BackupCreateDel()->click();
    EXPECT_FALSE(w->BackupCreateDel()->isChecked()) << "not on while the Z backup is off";

    // The caption of the control with the focus is red, and black again after.
    for (QWidget* control : {static_cast<QWidget*>(w->SupErr()), static_cast<QWidget*>(w->TxtSeperator()),
                             static_cast<QWidget*>(w->FtpInterval())}) {
        QWidget* caption = w->captionOf(control);
        ASSERT_NE(caption, nullptr);
        focus(control, true);
        EXPECT_TRUE(caption->styleSheet().contains(QStringLiteral("red"))) << control->objectName().toStdString();
        focus(control, false);
        EXPECT_TRUE(caption->styleSheet().contains(QStringLiteral("black")));
    }
    // Entering the code boxes selects their first two characters; the texts, all of it.
    w->SignSt()->setText(QStringLiteral("123"));
    w->IdTxt()->setText(QStringLiteral("Shop 2"));
    focus(w->SignSt(), true);
    focus(w->IdTxt(), true);
    QApplication::processEvents();
    EXPECT_EQ(w->SignSt()->selectedText(), QStringLiteral("12"));
    EXPECT_EQ(w->IdTxt()->selectedText(), QStringLiteral("Shop 2"));
}

TEST_F(ParamWindow, SavingWritesBothFilesClosesAndHandsThePortOn) {
    app.write("Param.ini", "com1\r\nfin/pos/in/*.txt\r\nSst00\r\nPrN\r\nFTP1\r\nFTI30\r\n");
    auto w = open();
    w->saveButton()->click();
    EXPECT_EQ(prompter.texts().back(), param_text::kNoOutputs);
    EXPECT_EQ(app.read("Param.ini"), "com1\r\nfin/pos/in/*.txt\r\nSst00\r\nPrN\r\nFTP1\r\nFTI30\r\n");
    EXPECT_TRUE(w->isVisible()) << "refused: the window stays open";
    EXPECT_TRUE(refreshedWith.empty());

    // An output given in the layout editor's first box.
    CtrlInout* first = w->layoutGrid()->box(0);
    first->txtName(1)->setText(QStringLiteral("/out/a.prn"));
    first->cmdSave()->click();
    EXPECT_EQ(w->OutPrnNet(), "/out/a.prn,QR=0/0/0/0");
    // A code the driver could not read back is refused before anything is written.
    w->SignEnd()->setText(QStringLiteral("x1"));
    w->saveButton()->click();
    EXPECT_EQ(prompter.texts().back(), std::string(param_text::kNotANumber) + param_text::kSignEndCaption);
    EXPECT_TRUE(refreshedWith.empty());

    w->SignEnd()->setText(QStringLiteral("0"));
    w->FtpUse()->setChecked(true);  // no FTP source: written as off whatever the box shows
    w->Option1(2)->setChecked(true);
    w->RootBox()->setText(QStringLiteral("/srv/SignFiles"));
    w->saveButton()->click();
    EXPECT_EQ(app.read("Param.ini"),
              "com1\r\nfin/pos/in/*.txt\r\nsup0\r\ndos0\r\nAJE0\r\nFSx\r\nGlo0\r\nElo0\r\nSst0\r\nSen0\r\n"
              "PrN/out/a.prn,QR=0/0/0/0\r\nUpr0\r\nIdT\r\nSep\r\n4370\r\nBuP\r\nBuZ0\r\nBuD0\r\nSiF\r\nSIN2\r\nFTP0\r\nFTI5\r\n");
    EXPECT_EQ(componentDir.read("quondll.ini"), "/srv/SignFiles\r\n");
    EXPECT_FALSE(w->isVisible()) << "the save closes the window before the main window refreshes";
    EXPECT_TRUE(refreshedWith.empty()) << "the refresh waits for the events the closing left";
    QApplication::processEvents();
    EXPECT_EQ(refreshedWith, std::vector<std::string>{"1"});
}

TEST_F(ParamWindow, ADoubleClickOnThePortFindsTheDevice) {
    auto w = open();
    w->comList()->setEditText(QStringLiteral("com1"));
    QMouseEvent click(QEvent::MouseButtonDblClick, QPointF(5, 5), QPointF(5, 5), Qt::LeftButton, Qt::LeftButton,
                      Qt::NoModifier);
    QCoreApplication::sendEvent(w->comList()->lineEdit(), &click);
    EXPECT_EQ(prompter.texts().back(), std::string(param_text::kDeviceFoundOnPort) + "COM1");
    EXPECT_EQ(w->windowTitle().toStdString(), std::string(param_text::kTitleWithSerial) + BoxSerial(box, "com1") + "]");
}

// A hand-edited Param.ini may hold codes and an interval longer than their
// boxes: they are shown whole and saved back as they are. The limit is on
// what is typed.
TEST_F(ParamWindow, ValuesLongerThanTheirBoxesAreKeptAndOnlyTypingIsLimited) {
    const std::string file = "com1\r\nfinFTP:host|user|secret|in|ans|/pos/in\r\nSst155\r\nSen200\r\n"
                             "PrN/out/a.prn\r\nFTP1\r\nFTI120\r\n";
    app.write("Param.ini", file);
    auto w = open();
    EXPECT_EQ(w->SignSt()->text(), QStringLiteral("155"));
    EXPECT_EQ(w->SignEnd()->text(), QStringLiteral("200"));
    EXPECT_EQ(w->FtpInterval()->text(), QStringLiteral("120"));
    w->saveButton()->click();
    const std::string saved = app.read("Param.ini");
    for (const char* line : {"\r\nSst155\r\n", "\r\nSen200\r\n", "\r\nFTI120\r\n"})
        EXPECT_NE(saved.find(line), std::string::npos) << line << " in\n" << saved;

    // Typed, each box takes two characters.
    app.write("Param.ini", file);
    auto typed = open();
    for (QLineEdit* code : {typed->SignSt(), typed->SignEnd(), typed->FtpInterval()}) {
        SCOPED_TRACE(code->objectName().toStdString());
        QTest::mouseClick(code, Qt::LeftButton);
        QApplication::processEvents();  // the entry selects the first two characters
        QTest::keyClick(code, Qt::Key_End);
        QTest::keyClicks(code, QStringLiteral("9"));
        EXPECT_EQ(code->text().size(), 3) << "nothing added to a longer value";
        code->selectAll();
        QTest::keyClicks(code, QStringLiteral("4321"));
        EXPECT_EQ(code->text(), QStringLiteral("43"));
    }
}

// Param.ini written by hand with every value at the edge of its field: long
// numbers, "~", Greek, blanks inside values, every flag on and an FTP source.
// Loaded and saved untouched, it reads back byte for byte (a line's outer
// blanks are not part of it, and the key order is the file's own).
TEST_F(ParamWindow, AFileAtTheEdgesOfItsFieldsIsSavedBackAsItWas) {
    const std::string file = utf8ToWin1253(
        "comcom12\r\n"
        "fin/pos/Είσοδος ~1/*.txt;FTP:ftp.example.gr|πωλήσεις|κωδ~ικός|in|ans|/pos/Απαντήσεις\r\n"
        "sup1\r\ndos1\r\nAJE1\r\nFSx.Αποτέλεσμα\r\nGlo1\r\nautostart\r\nElo1\r\nSst255\r\nSen254\r\n"
        "PrN/out/Εκτύπωση ~α.prn,QR=1440/2880/1440/1440;WINPΕκτυπωτής Ταμείου\r\n"
        "Upr1\r\nIdT  Κατάστημα ~ Σύνταγμα   2\r\nSep~~ΤΕΛΟΣ ΠΑΡΑΣΤΑΤΙΚΟΥ~~\r\n4371\r\n"
        "BuP/backup/Αντίγραφα ασφαλείας/\r\nBuZ1\r\nBuD1\r\nSiF27,64,ΥΠΟΓΡΑΦΗ ~\r\nSIN2\r\nFTP1\r\nFTI120\r\n");
    app.write("Param.ini", file);
    auto w = open();
    EXPECT_EQ(w->IdTxt()->text(), QString::fromUtf8("  Κατάστημα ~ Σύνταγμα   2"));
    w->saveButton()->click();
    EXPECT_EQ(app.read("Param.ini"), file);
    ASSERT_EQ(refreshedWith.size(), 0u);
    QApplication::processEvents();
    EXPECT_EQ(refreshedWith, std::vector<std::string>{"com12"});
}

}  // namespace
}  // namespace quon::testing
