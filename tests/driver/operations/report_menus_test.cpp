// The entries wired into QuonDriver's real main window on the offscreen
// platform, with the real device component, and the progress dialog.
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "common/settings/cls_prop.h"
#include "common/text_file.h"
#include "common/wildcard.h"
#include "component/box_fixture.h"
#include "driver/operations/operations_fixture.h"
#include "driver/operations/qt_progress.h"
#include "support/child_process.h"
#include "support/driver_app.h"
#include "support/scripted_prompter.h"
#include "support/temp_dir.h"

namespace quon {
namespace {
namespace fs = std::filesystem;
using quon::testing::ChildProcess;
using quon::testing::ScriptedPrompter;
using quon::testing::TempDir;

// Runs the driver application against the real component. The constructor first puts an executable
// quonUpdater, an empty shell script, into the application folder.
class ReportMenusTest : public quon::testing::DriverAppTest {
protected:
    ReportMenusTest() {
        appDir_.write("quonUpdater", "#!/bin/sh\n");
        fs::permissions(appDir_ / "quonUpdater", fs::perms::owner_all);
    }

    // A failed ASSERT here returns only from start; the test body carries on with the failure
    // already recorded.
    void start() {
        DriverAppTest::start("");
        ASSERT_EQ(statBox(), "On-Line");
    }
    // Asserts that the entry is enabled before triggering it, so a test cannot pass by firing an
    // action the window had switched off.
    void trigger(MenuItem item) {
        ASSERT_TRUE(window().action(item)->isEnabled());
        window().action(item)->trigger();
    }
    // The name must match exactly one item of the file list, which then becomes the current item
    // that the signature check reads.
    void select(const std::string& name) {
        auto found = window().fileList()->findItems(QString::fromStdString(name), Qt::MatchExactly);
        ASSERT_EQ(found.size(), 1);
        window().fileList()->setCurrentItem(found[0]);
    }

    TempDir backupDir_, docs_;
};

TEST_F(ReportMenusTest, TheEntriesWorkFromTheWindow) {
    // The document is signed before the window starts, so its files are already there. Param.ini
    // gives the port and, after BuP, the backup folder with a trailing slash.
    ASSERT_EQ(component::testing::signFile(*box_, "com1", docs_.write("doc.txt", "one\r\n")).err, 0);
    appDir_.write("Param.ini", "com1\r\nBuP" + backupDir_.path().string() + "/\r\n");
    start();
    // Each entry must be enabled once the device is on line; a failure prints the entry's number.
    for (MenuItem item : {MenuItem::ZReport, MenuItem::TrayZPort, MenuItem::XReportAll, MenuItem::XReportChoose,
                          MenuItem::FiscalMemoryRead, MenuItem::ResendSignatures, MenuItem::CheckDevice,
                          MenuItem::CheckDeviceRange, MenuItem::CheckSignature, MenuItem::DocTypeRecords,
                          MenuItem::DocumentRecords, MenuItem::ZRecords, MenuItem::DriverVersion,
                          MenuItem::DeviceVersion, MenuItem::RunInfo, MenuItem::Backup, MenuItem::DeleteHistory})
        EXPECT_TRUE(window().action(item)->isEnabled()) << static_cast<int>(item);

    const fs::path folder = component::testing::signatureFolderOf(*box_);
    const std::string serial = component::testing::statusField(*box_, "com1", 3);
    fs::create_directories(folder / "History");
    // A history copy named serial + counter 00000001 + printer index 00, as the engine names them,
    // so the backup has history to save.
    ASSERT_TRUE(writeFile(folder / "History" / (serial + "0000000100"), "one\r\n").ok());
    const std::string b = listFiles(folder, "*_b.txt").at(0);
    const std::string a = listFiles(folder, "*_a.txt").at(0);
    // With the _b file selected the check is refused; with the _a file it runs and finds the
    // signature correct.
    select(b);
    trigger(MenuItem::CheckSignature);
    EXPECT_EQ(prompter_.shown().back().text, "Δέν Έχεται Επιλέξει Αρχείο _a");
    select(a);
    trigger(MenuItem::CheckSignature);
    EXPECT_EQ(prompter_.shown().back().text, "Η Υπογραφή είναι σωστή!");

    trigger(MenuItem::RunInfo);
    EXPECT_TRUE(prompter_.shown().back().text.starts_with("Quondriver last Called on "))
        << prompter_.shown().back().text;
    EXPECT_EQ(prompter_.shown().back().title, app_->controller()->applicationTitle());

    // Backup leaves two archives in the backup folder, and its final message joins the serial and
    // the success text with a carriage return.
    trigger(MenuItem::Backup);
    EXPECT_EQ(window().StatDll()->text().toStdString(), "Tέλος Δημιουργίας Αντιγράφων.");
    EXPECT_EQ(listFiles(backupDir_.path(), "*.Zip").size(), 2u);
    EXPECT_EQ(prompter_.shown().back().text, "ΕΑΦΔΣΣ =" + serial + "\rΕπιτυχής Αποθήκευση Αρχείων Ιστορικού !!!");
}

// The Z cleans the history of the device: its documents and their "B" files,
// also "B" files left without a document; the menu's own deletion finds
// nothing in such a folder and leaves it.
TEST_F(ReportMenusTest, TheZDeletesBFilesWithoutDocumentsAndTheHistoryEntryKeepsThem) {
    // Param.ini holds only the port here, so no backup settings are on.
    appDir_.write("Param.ini", "com1\r\n");
    start();
    const fs::path history = component::testing::signatureFolderOf(*box_) / "History";
    const std::string serial = component::testing::statusField(*box_, "com1", 3);
    fs::create_directories(history);
    // Only "B" files, one of this device and one of another, so the menu entry finds no document
    // and leaves both.
    ASSERT_TRUE(writeFile(history / ("B" + serial + "0000000100"), "signature\r\n").ok());
    ASSERT_TRUE(writeFile(history / "BXYZ000000010000000100", "another device\r\n").ok());

    prompter_.answer(Answer::Ok);
    trigger(MenuItem::DeleteHistory);
    EXPECT_EQ(prompter_.shown().back().text, "Δέν Βρέθηκν Αρχεία Ιστορικού ...");
    EXPECT_EQ(listFiles(history, "*").size(), 2u);

    prompter_.answer(Answer::Ok);
    // After confirming, the Z closes the day, so status field 4 reads 0002. Its cleanup takes this
    // device's lone "B" file while the other device's stays.
    trigger(MenuItem::ZReport);
    EXPECT_EQ(component::testing::statusField(*box_, "com1", 4), "0002") << "the day was closed";
    EXPECT_EQ(listFiles(history, "*"), std::vector<std::string>{"BXYZ000000010000000100"});
}

// With sending on, the Z's move backup archives the tax files the upload has
// not sent and leaves them for it, saying so; once sent, the next move takes
// them.
TEST_F(ReportMenusTest, AMoveAfterTheZKeepsTheTaxFilesUntilTheyAreSent) {
    TempDir received;
    // A local receiver that writes the uploads it gets under received; its first output line is
    // "port " followed by the port it listens on.
    ChildProcess receiver(
        {"python3", QUON_TAX_RECEIVER, "--folder", received.path().string(), "--status", "200", "--answer", "15"});
    const auto port = receiver.readLine();
    ASSERT_TRUE(port && port->starts_with("port ")) << port.value_or("no answer");
    // substr(5) drops "port " and keeps the number for the upload address.
    const std::string url = "http://127.0.0.1:" + port->substr(5) + "/upload";
    clsProp prop;
    // Sending is on and both servers point at the receiver, so the WebUpdate entry later uploads
    // there.
    prop.createTaxFiles = prop.sendTaxFiles = true;
    prop.webServer = prop.QRServer = url;
    prop.sDelimiter = "/";
    ASSERT_TRUE(saveParam2(appDir_.path(), prop) && installParam2(appDir_.path()));
    // After BuP come two more backup settings that this test switches on.
    appDir_.write("Param.ini", "com1\r\nBuP" + backupDir_.path().string() + "/\r\nBuZ1\r\nBuD1\r\n");
    ASSERT_EQ(component::testing::signFile(*box_, "com1", docs_.write("doc.txt", "one\r\n")).err, 0);
    start();
    const fs::path folder = component::testing::signatureFolderOf(*box_);
    const std::string serial = component::testing::statusField(*box_, "com1", 3);

    prompter_.answer(Answer::Ok);
    trigger(MenuItem::ZReport);
    // After the first Z the document's _a and _b are gone, and one _c and one _e remain because
    // they are not yet sent.
    const auto firstZ = listFiles(folder, "*_c.txt");
    const auto eFiles = listFiles(folder, "*_e.txt");
    ASSERT_EQ(firstZ.size(), 1u);
    ASSERT_EQ(eFiles.size(), 1u);
    EXPECT_TRUE(listFiles(folder, "*_a.txt").empty());
    EXPECT_TRUE(listFiles(folder, "*_b.txt").empty());
    std::vector<std::string> archives = listFiles(backupDir_.path(), "*.Zip");
    // Setting the history archive aside, exactly one archive must remain, and it holds the four
    // files, including the unsent _c and _e.
    std::erase_if(archives, [](const std::string& name) { return name.ends_with("History.Zip"); });
    ASSERT_EQ(archives.size(), 1u);
    const auto entries = quon::testing::zipEntries(backupDir_.path() / archives[0]);
    EXPECT_EQ(entries.size(), 4u) << "the document's _a, _b, _e and the Z's _c";
    EXPECT_TRUE(entries.contains(firstZ[0]));
    EXPECT_TRUE(entries.contains(eFiles[0]));
    bool said = false;
    // Searches every message shown, since the backup's message need not be the last one.
    for (const auto& shown : prompter_.shown())
        said = said || shown.text == "ΕΑΦΔΣΣ =" + serial +
                                         "\rΕπιτυχής Αποθήκευση Αρχείων !!!\r"
                                         "Τα αρχεία φόρου (_c, _e) που δεν έχουν σταλεί κρατήθηκαν μέχρι να σταλούν.";
    EXPECT_TRUE(said) << prompter_.shown().back().text;

    trigger(MenuItem::WebUpdate);
    EXPECT_EQ(prompter_.shown().back().text, "Επιτυχής αποστολή αρχείων στην Γ.Γ.Π.Σ");
    // The upload puts the first Z's _c into the receiver's folder "1".
    EXPECT_TRUE(fs::exists(received.path() / "1" / firstZ[0]));

    prompter_.answer(Answer::Ok);
    // The second Z's move finds the first _c and _e sent and takes them; only the new, unsent _c
    // remains.
    trigger(MenuItem::ZReport);
    EXPECT_FALSE(fs::exists(folder / firstZ[0])) << "sent, so the next move takes it";
    EXPECT_FALSE(fs::exists(folder / eFiles[0]));
    EXPECT_EQ(listFiles(folder, "*_c.txt").size(), 1u) << "the new Z waits for its upload";
}

// begin sets the label and a total of 1000. At first the dialog exists but is hidden; after the
// 600 ms wait, advance(10) shows it with value 10, and end destroys it, so dialog() returns null.
TEST(QtProgressTest, ALongRunShowsTheDialogAndItsEndRemovesIt) {
    quon::testing::qtApp();
    QWidget parent;
    QtProgress progress(&parent);
    progress.begin("Διαγραφή Αρχείων Ιστορικού ...", 1000);
    ASSERT_NE(progress.dialog(), nullptr);
    EXPECT_FALSE(progress.dialog()->isVisible()) << "a short piece of work shows nothing";
    std::this_thread::sleep_for(std::chrono::milliseconds(600));
    progress.advance(10);
    EXPECT_TRUE(progress.dialog()->isVisible());
    EXPECT_EQ(progress.dialog()->value(), 10);
    EXPECT_EQ(progress.dialog()->labelText().toStdString(), "Διαγραφή Αρχείων Ιστορικού ...");
    progress.end();
    EXPECT_EQ(progress.dialog(), nullptr);
}

}  // namespace
}  // namespace quon
