// Starting and ending signing runs from the main window, with the real status
// window and engine on the offscreen platform.
#include "driver/operations/signing_control.h"

#include <gtest/gtest.h>

#include <QToolButton>

#include "common/device/box_settings.h"
#include "common/text_file.h"
#include "common/wildcard.h"
#include "driver/engine/pickup/spool_folder.h"
#include "driver/engine/window/frm_print.h"
#include "emulator/device_model.h"
#include "support/driver_app.h"

namespace quon {
namespace {
namespace fs = std::filesystem;
using quon::testing::ScriptedPrompter;
using quon::testing::TempDir;

// The parameter file names com1, a source pattern for ".txt" files in "in", and the output file
// out.prn. The app is started with "-c" and the spool folder is created.
class SigningControlTest : public quon::testing::DriverAppTest {
protected:
    SigningControlTest() {
        param("com1\r\nfin" + (driveDir_ / "in/*.txt").string() + "\r\nPrN" + (currentDir_ / "out.prn").string() +
              "\r\n");
        start("-c");
        fs::create_directories(spoolFolder(driveDir_.path()));
    }
    ~SigningControlTest() override {
        // Unloading the status window here stops any run a test left going before the application
        // is torn down.
        if (app_->statusWindow()) app_->statusWindow()->unload();
    }
    SigningControl& signing() { return *app_->signing(); }
    std::vector<std::string> spooled() { return listFiles(spoolFolder(driveDir_.path()), "*"); }
    void waitingDocuments(int n) {
        // "BBox/Spool" under the drive folder is the same folder that spooled() lists, so these
        // files are the pending prints the start-up asks about.
        for (int i = 0; i < n; ++i) driveDir_.write("BBox/Spool/waiting" + std::to_string(i), "doc");
    }
    // Clicks a menu item as Qt does: a checkable item's mark flips first.
    void click(MenuItem item) {
        // A disabled item fails here with its caption rather than being triggered, since a real
        // menu would ignore the click.
        ASSERT_TRUE(enabled(item)) << menuEntry(item).caption;
        window().action(item)->trigger();
    }
    // Counts the program's ends instead of ending the test.
    void watchEnds() {
        // Both the main window's hook and the status window's hook count ends, because either
        // window may end the program.
        window().endProgram = [this] { ++ends_; };
        app_->statusWindow()->endProgram = [this] { ++ends_; };
    }
    // Removing Result first makes the wait see only the answer to this document. Success needs
    // that answer within the wait and a first line of " 0 ".
    bool signs(const std::string& name) {
        fs::remove(currentDir_ / "Result");
        driveDir_.write("in/" + name, "INVOICE " + name + "\r\nTOTAL 3,00\r\n");
        return quon::testing::processEventsUntil([&] { return fs::exists(currentDir_ / "Result"); }, 10000) &&
               ReadWholeFile(currentDir_ / "Result").substr(0, 5) == " 0 \r\n";
    }
    int ends_ = 0;
};

// Cancel to the pending-print question deletes the waiting documents, but the run still starts; Ok
// keeps them for the run to sign.
TEST_F(SigningControlTest, PendingDocumentsAreKeptOrDeletedAsAnswered) {
    ASSERT_EQ(drv().StatBox, "On-Line");
    waitingDocuments(3);
    prompter_.answer(Answer::Cancel);
    signing().StartSign_Click();
    ASSERT_EQ(prompter_.shown().size(), 1u);
    EXPECT_EQ(prompter_.shown()[0].text, "Υπάρχουν Εκρεμμείς Εκτυπώσεις !!!\rNα εκδόσω ΠΑΗΨΣ ?");
    EXPECT_EQ(prompter_.shown()[0].title, "Μύνημα ΕΑΦΔΣΣ");
    EXPECT_TRUE(spooled().empty());
    EXPECT_TRUE(app_->statusWindow()->loaded());
    EXPECT_TRUE(checked(MenuItem::StartSign));
    EXPECT_EQ(drv().StatDll, "Έναρξη Εκτυπώσεων ..");

    signing().EndSign_Click();
    EXPECT_FALSE(app_->statusWindow()->loaded());
    EXPECT_FALSE(checked(MenuItem::StartSign));
    EXPECT_EQ(drv().StatDll, "Διακοπή Εκτυπώσεων ..");

    waitingDocuments(2);
    prompter_.answer(Answer::Ok);
    signing().StartSign_Click();
    EXPECT_EQ(spooled().size(), 2u) << "kept, to be signed by the run";

    // Nobody at the screen: the waiting documents are kept.
    NonInteractivePrompter unattended;
    ::testing::internal::CaptureStderr();
    // With nobody at the screen, the prompter returns Ok, so the waiting documents are kept.
    // Stderr is captured so that whatever it writes there stays out of the test output.
    EXPECT_EQ(unattended.question({"q", MsgIcon::Question, "t", Answer::Cancel, Answer::Ok}), Answer::Ok);
    ::testing::internal::GetCapturedStderr();
}

TEST_F(SigningControlTest, ARunSignsWhatIsDroppedIntoItsSource) {
    // The document is in the source before the run starts. It must be picked up, signed with a
    // zero result and removed, and the output must carry the device's serial number.
    driveDir_.write("in/inv1.txt", "INVOICE 1\r\nTOTAL 3,00\r\n");
    signing().StartSign_Click();
    ASSERT_TRUE(quon::testing::processEventsUntil([&] { return fs::exists(currentDir_ / "Result"); }, 10000));
    EXPECT_EQ(ReadWholeFile(currentDir_ / "Result").substr(0, 5), " 0 \r\n");
    EXPECT_TRUE(quon::testing::processEventsUntil([&] { return spooled().empty(); }, 5000));
    EXPECT_NE(ReadWholeFile(currentDir_ / "out.prn").find(drv().SerialNumber_), std::string::npos);
    EXPECT_FALSE(fs::exists(driveDir_ / "in/inv1.txt"));
}

TEST_F(SigningControlTest, OutOfOrderRunAsksForAWellFormedDeviceNumber) {
    driveDir_.write("BBox/Spool/x", "doc");
    // Three numbers are rejected: a trailing letter, a blank, and only ten characters. The
    // eleven-character fourth one is accepted and stored upper-cased, and Ok then keeps the
    // waiting document.
    prompter_
        .type(std::string("ab12345678x"))  // a letter at the end
        .type(std::string("ab 1234567"))   // a blank
        .type(std::string("ab12345678"))   // ten characters
        .type(std::string("ab123456789"))
        .answer(Answer::Ok);  // keep the waiting document
    signing().SignBoxOff_Click();
    const auto texts = prompter_.texts();
    // There are eight texts: a prompt and an error for each of the three rejected numbers, the
    // fourth prompt, and the pending-print question.
    ASSERT_EQ(texts.size(), 8u);
    EXPECT_EQ(texts[0], "Παρακαλώ Εισάγετε το Αριθμό Πλαισίου της ΕΑΦΔΣΣ ...");
    EXPECT_EQ(texts[1], "Λάθος Στοιχεία ... ");
    EXPECT_EQ(drv().InactiveBox_, "AB123456789");
    EXPECT_EQ(drv().SerialNumber_, "AB123456789");
    EXPECT_TRUE(checked(MenuItem::SignOutOfOrder));
    EXPECT_EQ(app_->statusWindow()->windowTitle().toStdString(), "ΕΑΦΔΣΣ Εκτός Λειτουργίας/Έκδοση Χωρίς Σήμανση :");

    // A second out-of-order click during the run only shows a message, and the device number stays
    // as it was.
    signing().SignBoxOff_Click();
    EXPECT_EQ(prompter_.texts().back(), "Είστε ήδη σε σήμανση δελτίων χωρίς ΠΑΗΨΣ !!!");

    // A successful device search turns it into a normal run.
    prompter_.answer(Answer::Ok);
    // The emulated device answers, so the search clears the typed device number and the
    // out-of-order mark, and the run's window stays loaded as a normal run.
    app_->controller()->searchDevice();
    EXPECT_EQ(drv().InactiveBox_, "");
    EXPECT_TRUE(app_->statusWindow()->loaded());
    EXPECT_FALSE(checked(MenuItem::SignOutOfOrder));
}

TEST_F(SigningControlTest, AnEmptyDeviceNumberCancelsTheRun) {
    // An input box closed with nothing typed gives the error, and no run starts.
    prompter_.type(std::nullopt);
    signing().SignBoxOff_Click();
    EXPECT_EQ(prompter_.texts().back(), "Λάθος Στοιχεία ... ");
    EXPECT_EQ(drv().InactiveBox_, "");
    EXPECT_FALSE(app_->statusWindow()->loaded());
}

TEST_F(SigningControlTest, TestModeAsksOnlyWhenSwitchedOff) {
    // Switching test mode on asks nothing. Switching it off asks whether to delete the device's
    // temporary records, and even a Cancel answer leaves test mode off.
    signing().TestMode_Click();
    EXPECT_TRUE(drv().SignTestMode);
    EXPECT_TRUE(checked(MenuItem::TestMode));
    EXPECT_TRUE(prompter_.shown().empty());
    prompter_.answer(Answer::Cancel);
    signing().TestMode_Click();
    EXPECT_FALSE(drv().SignTestMode);
    ASSERT_EQ(prompter_.shown().size(), 1u);
    EXPECT_EQ(prompter_.shown()[0].text,
              "Να διαγραφούν οι προσωρινές εγγραφές για την ΕΑΦΔΣΣ : " + BoxSerial(*box_, "com1"));
}

TEST_F(SigningControlTest, OffLineRefusesToStart) {
    // When the device is off line, starting a run is refused with one message, and no window is
    // loaded.
    drv().StatBox = "Off-Line";
    signing().StartSign_Click();
    EXPECT_EQ(prompter_.texts(), std::vector<std::string>{"H ΕΑΦΔΣΣ δεν είναι On-Line ..."});
    EXPECT_FALSE(app_->statusWindow()->loaded());
}

// The marks are what the program set: a click never flips them, so a refused
// click leaves them, and the handlers read the program's state.
TEST_F(SigningControlTest, MenuMarksAreSetByTheProgramNotByTheClick) {
    const std::string title = "QuonDriver : ";  // no "IdT": the start-up's title
    click(MenuItem::TestMode);
    EXPECT_TRUE(checked(MenuItem::TestMode));
    prompter_.answer(Answer::Cancel);
    click(MenuItem::TestMode);
    EXPECT_FALSE(checked(MenuItem::TestMode));
    EXPECT_FALSE(drv().SignTestMode);

    click(MenuItem::StartSign);
    EXPECT_TRUE(app_->statusWindow()->loaded());
    EXPECT_TRUE(checked(MenuItem::StartSign));
    click(MenuItem::EndSign);
    EXPECT_FALSE(app_->statusWindow()->loaded());
    EXPECT_FALSE(checked(MenuItem::StartSign));

    // The device stops answering: the search offers signing out of order.
    box_->emulatedDevice("com1")->wire().silentFor(1000);
    app_->controller()->searchDevice();
    ASSERT_EQ(statBox(), "Off-Line");
    const std::size_t before = prompter_.shown().size();
    click(MenuItem::StartSign);
    click(MenuItem::TestMode);
    // Both clicks are refused with the same off-line message under the start-up title, and neither
    // mark nor state changes.
    ASSERT_EQ(prompter_.shown().size(), before + 2);
    for (std::size_t i = before; i < before + 2; ++i) {
        EXPECT_EQ(prompter_.shown()[i].text, "H ΕΑΦΔΣΣ δεν είναι On-Line ...");
        EXPECT_EQ(prompter_.shown()[i].title, title);
    }
    EXPECT_FALSE(checked(MenuItem::StartSign)) << "refused: no run";
    EXPECT_FALSE(app_->signing()->signingRunning());
    EXPECT_FALSE(checked(MenuItem::TestMode)) << "refused: no switch";
    EXPECT_FALSE(drv().SignTestMode);

    // No run: the out-of-order run is offered, not refused.
    prompter_.type(std::string("ab123456789"));
    click(MenuItem::SignOutOfOrder);
    EXPECT_EQ(prompter_.shown().back().text, "Παρακαλώ Εισάγετε το Αριθμό Πλαισίου της ΕΑΦΔΣΣ ...");
    EXPECT_TRUE(app_->statusWindow()->loaded());
    EXPECT_EQ(drv().InactiveBox_, "AB123456789");
    EXPECT_TRUE(checked(MenuItem::SignOutOfOrder));
    EXPECT_TRUE(checked(MenuItem::StartSign));

    // During it, a second one is refused and the run goes on.
    click(MenuItem::SignOutOfOrder);
    EXPECT_EQ(prompter_.shown().back().text, "Είστε ήδη σε σήμανση δελτίων χωρίς ΠΑΗΨΣ !!!");
    EXPECT_EQ(prompter_.shown().back().title, title);
    EXPECT_TRUE(checked(MenuItem::SignOutOfOrder));
    EXPECT_EQ(drv().InactiveBox_, "AB123456789");
    EXPECT_FALSE(prompter_.unansweredAsked());
}

// The boxes carry the program's title, which an activation changes.
TEST_F(SigningControlTest, BoxesCarryTheProgramsTitle) {
    // The parameters gain an IdT entry, and after the activation every box title becomes "Oδηγός
    // ΕΑΦΔΣΣ: " followed by that entry's text.
    param("com1\r\nIdTShop 7\r\nfin" + (driveDir_ / "in/*.txt").string() + "\r\nPrN" +
          (currentDir_ / "out.prn").string() + "\r\n");
    ASSERT_FALSE(app_->controller()->activate());
    const std::string title = "Oδηγός ΕΑΦΔΣΣ: Shop 7";
    click(MenuItem::TestMode);
    prompter_.answer(Answer::Cancel);
    click(MenuItem::TestMode);  // the question about the test records
    prompter_.type(std::string("ab12"));
    prompter_.type(std::nullopt);
    box_->emulatedDevice("com1")->wire().silentFor(1000);
    app_->controller()->searchDevice();
    click(MenuItem::SignOutOfOrder);  // "Λάθος Στοιχεία ... " twice
    click(MenuItem::StartSign);       // off line
    const auto& shown = prompter_.shown();
    // The six boxes are the records question, an input box, its error, a second input box, its
    // error and the off-line refusal. Only the input boxes keep their own title.
    ASSERT_EQ(shown.size(), 6u) << ::testing::PrintToString(prompter_.texts());
    EXPECT_EQ(shown[0].text.rfind("Να διαγραφούν οι προσωρινές εγγραφές", 0), 0u);
    EXPECT_EQ(shown[2].text, "Λάθος Στοιχεία ... ");
    EXPECT_EQ(shown[5].text, "H ΕΑΦΔΣΣ δεν είναι On-Line ...");
    for (std::size_t i : {0u, 2u, 4u, 5u}) EXPECT_EQ(shown[i].title, title) << shown[i].text;
    EXPECT_EQ(shown[1].title, "Εισαγωγή Στοιχείων") << "the input box keeps its own title";
}

// Closing the main window leaves a running signing run at work; the program
// ends when the run's window unloads. Without a run it ends at once.
TEST_F(SigningControlTest, TheCloseBoxLeavesARunningRunToEndTheProgram) {
    watchEnds();
    click(MenuItem::StartSign);
    ASSERT_TRUE(app_->statusWindow()->loaded());
    // Closing the main window during a run hides the tray icon and marks the run to end the
    // program on exit, but it ends nothing yet.
    window().close();
    EXPECT_EQ(ends_, 0);
    EXPECT_TRUE(app_->statusWindow()->loaded());
    EXPECT_TRUE(app_->statusWindow()->EndOnExit_);
    EXPECT_FALSE(window().trayIcon()->isVisible());
    EXPECT_TRUE(signs("inv1.txt")) << "signing goes on";
    EXPECT_EQ(ends_, 0);
    // Clicking the run window's exit button unloads the window, and because of the mark this ends
    // the program once.
    app_->statusWindow()->findChild<QToolButton*>(QStringLiteral("cmDexit"))->click();
    EXPECT_FALSE(app_->statusWindow()->loaded());
    EXPECT_EQ(ends_, 1);
}

TEST_F(SigningControlTest, TheCloseBoxWithoutARunEndsTheProgram) {
    watchEnds();
    // With no run going, closing the main window ends the program at once.
    window().close();
    EXPECT_EQ(ends_, 1);
}

TEST_F(SigningControlTest, ExitEndsTheRunAndTheProgram) {
    watchEnds();
    click(MenuItem::StartSign);
    // Exit unloads the run and hides the main window. The count is only checked as at least one,
    // since both windows' hooks may fire.
    click(MenuItem::Exit);
    EXPECT_FALSE(app_->statusWindow()->loaded());
    EXPECT_FALSE(window().isVisible());
    EXPECT_GE(ends_, 1);
}

}  // namespace
}  // namespace quon
