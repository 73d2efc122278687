// The parameters window on the offscreen platform, over a real Param3.ini in
// a folder of the test's own, with the prompter scripted.
#include "updater/frm_param.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QKeyEvent>
#include <QTest>
#include <filesystem>
#include <functional>

#include "common/qt/unsaved_edits.h"
#include "support/check_box_click.h"
#include "support/qt_app.h"
#include "support/scripted_prompter.h"
#include "support/temp_dir.h"
#include "updater/param3_file.h"
#include "updater/window_texts.h"

namespace quon::updater {
namespace {
using quon::testing::clickBox;
using quon::testing::ScriptedPrompter;
using quon::testing::ShownBox;
using quon::testing::TempDir;

// Each test gets a folder of its own holding a Param3.ini written from stored_. The settings in
// use are reset to empty, so whatever a window shows can only come from the file, and GetProp
// tells whether a save made the new settings current.
class FrmParamTest : public ::testing::Test {
protected:
    // The Qt application must exist before any widget is built. Both saveParam3 and installParam3
    // are needed, because saving alone leaves only the temporary file. The "\r\n" between the two
    // serials is written to the file as "~".
    FrmParamTest() {
        quon::testing::qtApp();
        stored_.autoStart = true;
        stored_.supresserror = true;
        stored_.boxSN = "ABC12345678\r\nXYZ87654321";
        stored_.svrLat = 120;
        EXPECT_TRUE(saveParam3(dir_.path(), stored_));
        EXPECT_TRUE(installParam3(dir_.path()));
        SetProp(clsProp{});
    }
    // Clears the process-wide settings so the next test does not start with what a save here made
    // current.
    ~FrmParamTest() override { SetProp(clsProp{}); }

    // The installed file's raw bytes, compared before and after to show that a save wrote nothing.
    std::string param3() { return dir_.read(kParam3FileName); }

    TempDir dir_;
    // Records every box the window shows and hands back the scripted answers in order.
    ScriptedPrompter prompter_;
    clsProp stored_;
};

TEST_F(FrmParamTest, ItShowsTheFileUnchanged) {
    // The settings in use are empty, yet the window shows stored_: it reads the file, not GetProp.
    SetProp(clsProp{});  // the settings in use are not what it shows
    FrmParam w(prompter_, dir_.path());
    EXPECT_EQ(w.windowTitle().toStdString(), "Επιλογές");
    EXPECT_TRUE(w.bautoStart()->isChecked());
    EXPECT_FALSE(w.bverbose()->isChecked());
    EXPECT_TRUE(w.bSupressError()->isChecked());
    // The file's "\r\n" between serials reaches the text box as a single "\n".
    EXPECT_EQ(w.txtBoxes()->toPlainText().toStdString(), "ABC12345678\nXYZ87654321");
    EXPECT_EQ(w.txtlat()->text().toStdString(), "120");
    EXPECT_FALSE(w.Changed());
    EXPECT_FALSE(w.save()->isEnabled());
    EXPECT_EQ(w.save()->toolTip().toStdString(), "Αποθήκευση Αλλαγών");
    EXPECT_EQ(w.cmDexit()->toolTip().toStdString(), "Έξοδος ");
}

TEST_F(FrmParamTest, AMissingFileShowsTheDefaults) {
    // With no Param3.ini, loadParam3 gives clsProp{}: every box unchecked, an empty list and
    // latency "0". Loading these defaults does not count as a change.
    std::filesystem::remove(dir_ / kParam3FileName);
    FrmParam w(prompter_, dir_.path());
    EXPECT_FALSE(w.bautoStart()->isChecked());
    EXPECT_TRUE(w.txtBoxes()->toPlainText().isEmpty());
    EXPECT_EQ(w.txtlat()->text().toStdString(), "0");
    EXPECT_FALSE(w.Changed());
}

TEST_F(FrmParamTest, EveryEditMarksItChanged) {
    // One entry for each editable control. Every entry gets a fresh window, so that single edit
    // alone must set Changed and enable save.
    const std::vector<std::pair<const char*, std::function<void(FrmParam&)>>> edits = {
        {"bautoStart", [](FrmParam& w) { w.bautoStart()->click(); }},
        {"bverbose", [](FrmParam& w) { w.bverbose()->click(); }},
        {"bSupressError", [](FrmParam& w) { w.bSupressError()->click(); }},
        {"txtBoxes", [](FrmParam& w) { w.txtBoxes()->insertPlainText(QStringLiteral("1")); }},
        {"txtlat", [](FrmParam& w) { w.txtlat()->setText(QStringLiteral("1")); }},
    };
    for (const auto& [name, edit] : edits) {
        FrmParam w(prompter_, dir_.path());
        edit(w);
        EXPECT_TRUE(w.Changed()) << name;
        EXPECT_TRUE(w.save()->isEnabled()) << name;
    }
}

TEST_F(FrmParamTest, ClosingUnchangedAsksNothing) {
    FrmParam w(prompter_, dir_.path());
    w.show();
    w.cmDexit()->click();
    EXPECT_FALSE(w.isVisible());
    EXPECT_TRUE(prompter_.shown().empty());
}

TEST_F(FrmParamTest, ClosingAfterChangesAsksAndCancelKeepsItOpen) {
    FrmParam w(prompter_, dir_.path());
    w.show();
    w.txtlat()->setText(QStringLiteral("5"));
    // The answers are used in order: the first question gets Cancel and the second gets Ok.
    prompter_.answer(Answer::Cancel).answer(Answer::Ok);
    // close() goes through the same close event as the window's close box, so the Cancel answer
    // keeps the window visible.
    w.close();  // the close box
    EXPECT_TRUE(w.isVisible());
    // The second question, answered Ok, closes the window and drops the edit without saving it.
    w.cmDexit()->click();
    EXPECT_FALSE(w.isVisible());
    ASSERT_EQ(prompter_.shown().size(), 2u);
    EXPECT_EQ(prompter_.shown()[0].kind, ShownBox::Kind::Question);
    EXPECT_EQ(prompter_.shown()[0].text, "Έχουν γίνει αλλαγές στις παραμέτρους!\rΣυνέχεια?");
    EXPECT_EQ(prompter_.shown()[0].title, "quonUpdater");
    EXPECT_EQ(prompter_.shown()[0].icon, MsgIcon::Question);
    EXPECT_EQ(param3(), dir_.read(kParam3FileName));  // nothing saved
    // Loading the file back still gives stored_, so the edited latency of 5 never reached the
    // file.
    EXPECT_EQ(loadParam3(dir_.path()), stored_);
}

TEST_F(FrmParamTest, SavingWritesTheFileAndMakesTheSettingsCurrent) {
    FrmParam w(prompter_, dir_.path());
    w.bverbose()->click();
    w.txtBoxes()->setPlainText(QStringLiteral("ABC12345678"));
    w.txtBoxes()->moveCursor(QTextCursor::End);
    // Ctrl+M, carrying "\r" as its text, starts the next line of the list. The saved boxSN then
    // holds "\r\n" between the two serials.
    QKeyEvent ctrlM(QEvent::KeyPress, Qt::Key_M, Qt::ControlModifier, QStringLiteral("\r"));
    QCoreApplication::sendEvent(w.txtBoxes(), &ctrlM);  // the next device's line
    w.txtBoxes()->insertPlainText(QStringLiteral("QQQ11111111"));
    w.txtlat()->setText(QStringLiteral("-5"));
    // A single click writes Param3.ini, makes the settings current, removes the temporary file,
    // shows one Information box and clears Changed.
    w.save()->click();

    clsProp expected = stored_;
    expected.verbose = true;
    expected.boxSN = "ABC12345678\r\nQQQ11111111";
    expected.svrLat = -5;
    EXPECT_EQ(loadParam3(dir_.path()), expected);
    EXPECT_EQ(GetProp(), expected);
    // The temporary file is gone, which shows the install step ran after the write.
    EXPECT_FALSE(std::filesystem::exists(dir_ / kParam3TempName));
    ASSERT_EQ(prompter_.shown().size(), 1u);
    EXPECT_EQ(prompter_.shown()[0].text, "Οι νέες παράμετροι αποθηκεύτηκαν επιτυχώς!");
    EXPECT_EQ(prompter_.shown()[0].icon, MsgIcon::Information);
    EXPECT_EQ(prompter_.shown()[0].title, "quonUpdater");
    EXPECT_FALSE(w.Changed());
}

TEST_F(FrmParamTest, ABadLatencyChangesNothing) {
    // None of these is a whole number: an empty string, letters, digits followed by a letter, and
    // a lone blank. Each one stops the save, leaving the file and the current settings untouched,
    // shows one Warning box, and keeps the window marked Changed.
    for (const char* latency : {"", "ab", "1x", " "}) {
        // A fresh prompter for each case, so shown() holds only the box from this case.
        prompter_ = ScriptedPrompter{};
        const std::string before = param3();
        FrmParam w(prompter_, dir_.path());
        w.bverbose()->click();
        w.txtlat()->setText(QString::fromUtf8(latency));
        w.save()->click();
        EXPECT_EQ(param3(), before) << latency;
        EXPECT_EQ(GetProp(), clsProp{}) << latency;
        ASSERT_EQ(prompter_.shown().size(), 1u) << latency;
        EXPECT_EQ(prompter_.shown()[0].text, "Λάθος παράμετρoi!");
        EXPECT_EQ(prompter_.shown()[0].icon, MsgIcon::Warning);
        EXPECT_TRUE(w.Changed());
    }
}

// The latency box takes three characters from the keyboard; a longer
// latency in Param3.ini ("[svrlt]=1000", "-120") is shown whole and saved
// back as it is.
TEST_F(FrmParamTest, ALatencyLongerThanItsBoxIsKeptAndOnlyTypingIsLimited) {
    // Values too wide for the three-character box; 32767 is the largest std::int16_t.
    for (const std::int16_t latency : std::initializer_list<std::int16_t>{1000, -120, 32767}) {
        SCOPED_TRACE(latency);
        stored_.svrLat = latency;
        ASSERT_TRUE(saveParam3(dir_.path(), stored_));
        ASSERT_TRUE(installParam3(dir_.path()));
        const std::string before = param3();
        prompter_ = ScriptedPrompter{};
        FrmParam w(prompter_, dir_.path());
        // The window is shown and exposed so that clickBox and QTest mouse clicks reach real
        // widgets.
        w.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
        EXPECT_EQ(w.txtlat()->text(), QString::number(latency));
        // An edit elsewhere, undone, and saved.
        clickBox(w.bverbose());
        // The second click undoes the first, but save still writes. Matching the earlier bytes
        // shows the wide latency was saved whole, not cut to three characters.
        clickBox(w.bverbose());
        QTest::mouseClick(w.save(), Qt::LeftButton);
        EXPECT_EQ(param3(), before);
        EXPECT_EQ(GetProp().svrLat, latency);
    }
    FrmParam w(prompter_, dir_.path());
    w.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
    // A fresh window after the loop loads 32767. Selecting all and typing five digits keeps only
    // "123", because the limit applies to typing alone.
    QTest::mouseClick(w.txtlat(), Qt::LeftButton);
    w.txtlat()->selectAll();
    QTest::keyClicks(w.txtlat(), QStringLiteral("12345"));
    EXPECT_EQ(w.txtlat()->text(), QStringLiteral("123"));
}

// The driver asks the program to close as it ends (the close message), and
// nobody may be there to answer the window's question: its edits are dropped
// and it closes without asking.
TEST_F(FrmParamTest, AnEndFromOutsideDropsItsEditsAndItClosesWithoutAsking) {
    FrmParam w(prompter_, dir_.path());
    w.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
    clickBox(w.bverbose());
    ASSERT_TRUE(w.Changed());
    // Returns 1 for the one window holding unsaved edits, which it drops. close() then returns
    // true without showing a question.
    EXPECT_EQ(quon::dropUnsavedEdits("the program was asked to close"), 1);
    EXPECT_TRUE(w.close());
    EXPECT_FALSE(w.isVisible());
    EXPECT_TRUE(prompter_.shown().empty());
    EXPECT_EQ(loadParam3(dir_.path()), stored_) << "nothing saved";
}

TEST_F(FrmParamTest, AFailedSaveLeavesTheFileAsItWas) {
    // The temporary file cannot be written: a folder holds its name.
    std::filesystem::create_directory(dir_ / kParam3TempName);
    const std::string before = param3();
    FrmParam w(prompter_, dir_.path());
    w.bverbose()->click();
    w.save()->click();
    EXPECT_EQ(param3(), before);
    EXPECT_EQ(GetProp(), clsProp{});
    ASSERT_EQ(prompter_.shown().size(), 1u);
    EXPECT_EQ(prompter_.shown()[0].text, "Λάθος κατά την αποθήκευση των παραμέτρων ΙΙI !");
    EXPECT_EQ(prompter_.shown()[0].icon, MsgIcon::Warning);
    EXPECT_TRUE(w.Changed());
}

}  // namespace
}  // namespace quon::updater
