// Deleting a device's history, and the backup and history entries of the menu.
#include <gtest/gtest.h>

#include "driver/engine/jobs/ftp_copy_register.h"
#include "driver/operations/backup_menus.h"
#include "driver/operations/history_cleanup.h"
#include "driver/operations/operations_fixture.h"

namespace quon {
namespace {
namespace fs = std::filesystem;
using namespace quon::testing;

// Of the seven files, deleting for ABC12345678 takes four. These are the two documents whose names
// start with the serial in either case (ABC…01 and abc…02) and their "B" files, whose prefix may
// be lower case too. So documents is 2 and deleted is 4, while the XYZ pair and notes.txt stay.
TEST(HistoryDeletion, TakesTheDevicesDocumentsAndTheirBFilesOnly) {
    TempDir dir;
    for (const char* name : {"ABC1234567800000001", "BABC1234567800000001", "abc1234567800000002",
                             "bABC1234567800000002", "XYZ0000000100000001", "BXYZ0000000100000001", "notes.txt"})
        dir.write(name, "x");
    HistoryDeletion result = deleteHistory(dir.path(), "ABC12345678");
    EXPECT_EQ(result.documents, 2u);
    EXPECT_EQ(result.deleted, 4u);
    EXPECT_TRUE(result.ok());
    // The expected list puts notes.txt between the two XYZ names, so listFiles returns the names
    // in an order that ignores case.
    EXPECT_EQ(listFiles(dir.path()),
              (std::vector<std::string>{"BXYZ0000000100000001", "notes.txt", "XYZ0000000100000001"}));

    // Only "B" files left: nothing found, and they stay.
    dir.write("BXYZ0000000100000002", "x");
    // With its document removed, the XYZ device has only two "B" files. A "B" file goes only along
    // with a document found for the serial, so all three files stay.
    std::filesystem::remove(dir / "XYZ0000000100000001");
    result = deleteHistory(dir.path(), "XYZ00000001");
    EXPECT_EQ(result.documents, 0u);
    EXPECT_EQ(listFiles(dir.path()).size(), 3u);

    // An empty serial number would name every file.
    result = deleteHistory(dir.path(), "");
    // With no serial to match, deleteHistory deletes nothing.
    EXPECT_EQ(result.deleted, 0u);
    EXPECT_EQ(listFiles(dir.path()).size(), 3u);
}

// The register of a device's FTP copies, among the driver's records, is no
// document of it, and goes when the device's signature files go; one an
// earlier version kept in the history folder too.
TEST(HistoryDeletion, TheRegisterOfFtpCopiesGoesWithTheSignatureFiles) {
    TempDir dir, app;
    // dir plays the history folder; the registers live in the application folder's records, apart
    // from it.
    const fs::path registers = ftpCopyRegisterFolder(app.path());
    // A signature line whose last field is the serial. The register left below, BXYZ00000001.ftp,
    // is named after the serial of its signature.
    auto signature = [](const std::string& serial) {
        return std::string(40, 'A') + " 0001 00000001 2412121200 " + serial;
    };
    for (const std::string serial : {"ABC12345678", "XYZ00000001"}) {
        const std::string name = serial + "0000000112";
        // Each device gets a register in registers, plus a document and its "B" file in dir, named
        // serial + "0000000112".
        ASSERT_TRUE(registerFtpCopy({dir.path(), registers}, signature(serial), name).ok());
        dir.write(name, "x");
        dir.write("B" + name, "x");
    }
    // One document is found for ABC12345678, and three files go: the document, its "B" file and
    // BABC12345678.ftp among the registers. The register counts in deleted but not in documents.
    HistoryDeletion result = deleteHistory(dir.path(), "ABC12345678", nullptr, registers);
    EXPECT_EQ(result.documents, 1u);
    EXPECT_EQ(result.deleted, 3u);
    EXPECT_EQ(listFiles(dir.path()), (std::vector<std::string>{"BXYZ000000010000000112", "XYZ000000010000000112"}));
    EXPECT_EQ(listFiles(registers, "*.ftp"), std::vector<std::string>{"BXYZ00000001.ftp"});

    // A register and a "B" file left: nothing found, and they stay; after a Z they go.
    fs::remove(dir / "XYZ000000010000000112");
    // As in the first test, finding no document means nothing goes, the register included.
    result = deleteHistory(dir.path(), "XYZ00000001", nullptr, registers);
    EXPECT_EQ(result.documents, 0u);
    EXPECT_EQ(listFiles(dir.path()).size(), 1u);
    EXPECT_EQ(listFiles(registers, "*.ftp").size(), 1u);
    // deleteHistoryAfterZ needs no document: it takes the leftover "B" file and the register, 2
    // files.
    result = deleteHistoryAfterZ(dir.path(), "XYZ00000001", nullptr, registers);
    EXPECT_EQ(result.deleted, 2u);
    EXPECT_TRUE(listFiles(dir.path()).empty());
    EXPECT_TRUE(listFiles(registers, "*.ftp").empty());

    // An earlier version's register beside the copies.
    dir.write("BABC12345678.ftp", "00000001\r\n");
    dir.write("ABC123456780000000112", "x");
    // The register written in dir under the earlier name goes with the document, again 2 files,
    // and the registers folder stays empty.
    result = deleteHistoryAfterZ(dir.path(), "ABC12345678", nullptr, registers);
    EXPECT_EQ(result.deleted, 2u);
    EXPECT_TRUE(listFiles(dir.path()).empty());
    EXPECT_TRUE(listFiles(registers, "*.ftp").empty());
}

// The base fixture is built before this member, so ctx() already has the device state, prompter
// and view to give the menus.
struct HistoryMenus : OperationsFixture {
    BackupMenus menus{ctx()};
};

TEST_F(HistoryMenus, DeletingAsksFirstAndSaysWhatItFound) {
    // writeHistory leaves a document and its "B" file for each device, 4 files in all.
    const std::string mine = writeHistory(serial, 1, "one");
    const std::string other = writeHistory("OTH00000001", 1, "another device");

    prompter.answer(Answer::Cancel);
    menus.DeleteHistory();
    EXPECT_EQ(prompter.shown().back().text, "Είστε Βέβαιοι για την Διαγραφή των αρχείων ? ");
    // Cancel at the question deletes nothing.
    EXPECT_EQ(historyFiles().size(), 4u);

    prompter.answer(Answer::Ok);
    menus.DeleteHistory();
    EXPECT_EQ(prompter.shown().back().text, "Tα Αρχεία Διαγράφηκαν επιτυχώς ...");
    // Ok deletes only this device's pair; the other device's document and "B" file stay.
    EXPECT_EQ(historyFiles(), (std::vector<std::string>{"B" + other, other}));

    // A lone "B" file of this device is no document, so the entry reports that it found nothing
    // and keeps all 3 files.
    ASSERT_TRUE(writeFile(historyFolder() / ("B" + mine), "a companion left alone").ok());
    prompter.answer(Answer::Ok);
    menus.DeleteHistory();
    EXPECT_EQ(prompter.shown().back().text, "Δέν Βρέθηκν Αρχεία Ιστορικού ...");
    EXPECT_EQ(historyFiles().size(), 3u);

    // With no serial the entry ends at an error message, before any deletion.
    drv.SerialNumber_.clear();
    menus.DeleteHistory();
    EXPECT_EQ(prompter.shown().back().text, "Ο Μηχανισμός δεν είναι On-Line !");
    EXPECT_EQ(prompter.shown().back().icon, MsgIcon::Error);
}

TEST_F(HistoryMenus, TheBackupEntryCopiesWithTheStatusText) {
    // sign puts the document's _a, _b and _e files in the signature folder; these are the 3 files
    // counted below.
    sign("one\r\n");
    writeHistory(serial, 1, "one");
    // BackupPath_ ends in a slash, as the backup folder does in the BuP line of Param.ini in the
    // window tests.
    drv.BackupPath_ = (work.path() / "menu").string() + "/";
    menus.Backup();
    EXPECT_EQ(view.statDll,
              (std::vector<std::string>{"Έναρξη Δημιουργίας Αντιγράφων.", "Tέλος Δημιουργίας Αντιγράφων."}));
    EXPECT_GE(view.repaints, 2);
    EXPECT_EQ(messages(MsgIcon::Information).size(), 2u);
    // Two archives land in the menu folder, while the signature and history folders keep all their
    // files.
    EXPECT_EQ(listFiles(work.path() / "menu").size(), 2u);
    EXPECT_EQ(listFiles(signatureFolder(), serial + "*").size(), 3u) << "the menu copies, never moves";
    EXPECT_EQ(historyFiles().size(), 2u);

    drv.SerialNumber_.clear();
    // Without a serial Backup only warns and sets no status text, so statDll still holds the first
    // run's two texts.
    menus.Backup();
    EXPECT_EQ(prompter.shown().back().text, "Δέν Βρέθηκε συνδεδεμένος ΕΑΦΔΣΣ !!!");
    EXPECT_EQ(prompter.shown().back().icon, MsgIcon::Warning);
    EXPECT_EQ(view.statDll.size(), 2u);
}

}  // namespace
}  // namespace quon
