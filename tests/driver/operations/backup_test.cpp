// The backup into archive A (the device's signature files) and archive B
// (its history), read back with Info-ZIP's unzip.
#include "driver/operations/backup.h"

#include <gtest/gtest.h>

#include <random>
#include <unistd.h>

#include "common/paths.h"
#include "driver/engine/jobs/history.h"
#include "driver/operations/device_files.h"
#include "driver/operations/operation_texts.h"
#include "driver/operations/operations_fixture.h"
#include "driver/operations/zip_archiver.h"
#include "support/file_size_limit.h"

namespace quon {
namespace {
namespace fs = std::filesystem;
using namespace quon::testing;

// Runs the backup with dependencies from the fixture's context and its serial number.
struct Backup : OperationsFixture {
    BackupOutcome backup(bool batch, bool move, const std::string& path) {
        return CreateBackUpFilesRt(backupDeps(ctx()), batch, move, path, serial);
    }
    std::string folder(const std::string& name) { return (work.path() / name).string() + "/"; }
    // These names assume the fixture's clock reads 2024-5-9 08:05, which backupTimeStamp turns
    // into 20245985.
    fs::path archiveA(const std::string& prefix) { return prefix + serial + "20245985.Zip"; }
    fs::path archiveB(const std::string& prefix) { return prefix + serial + "20245985History.Zip"; }
    // Returned as a set, so comparisons ignore listing order.
    std::set<std::string> filesOf(const fs::path& dir, const std::string& pattern) {
        auto names = listFiles(dir, pattern);
        return {names.begin(), names.end()};
    }
    // Every entry holds the bytes of the file of that name in `dir`.
    void expectArchived(const fs::path& archive, const fs::path& dir, const std::set<std::string>& names) {
        // Checks integrity, then the exact entry set (nothing missing, nothing extra), then each
        // entry's bytes.
        EXPECT_TRUE(zipIntact(archive)) << archive;
        EXPECT_EQ(zipEntries(archive), names) << archive;
        for (const auto& name : names) EXPECT_EQ(zipEntryBytes(archive, name), ReadWholeFile(dir / name)) << name;
    }
};

TEST(BackupNames, TimeStampRootAndSelection) {
    // No zero padding: 2024, 5, 9, 8 and 5 give "20245985".
    EXPECT_EQ(backupTimeStamp("ABC12345678", {2024, 5, 9, 8, 5}), "ABC1234567820245985");
    EXPECT_EQ(backupTimeStamp("ABC12345678", {2024, 12, 31, 23, 59}), "ABC12345678202412312359");
    // 2025, 1, 1, 0 and 0 give "20251100".
    EXPECT_EQ(backupTimeStamp("ABC12345678", {2025, 1, 1, 0, 0}),
              "ABC123456782025110"
              "0");
    // The component's files path comes back reduced to its leading folder, /q/SignFiles/; a plain
    // folder comes back as given.
    EXPECT_EQ(signatureFilesRoot("/q/SignFiles/$/;/other"), "/q/SignFiles/");
    EXPECT_EQ(signatureFilesRoot("/q/Files/"), "/q/Files/");

    TempDir dir;
    for (const char* name : {"abc1_a.txt", "ABC2_b.txt", "Babc3", "xabc", "other"}) dir.write(name, "x");
    auto names = [](const std::vector<fs::path>& files) {
        std::vector<std::string> out;
        for (const auto& f : files) out.push_back(f.filename().string());
        return out;
    };
    // A prefix match that ignores case, so "Babc3" and "xabc" are left out; the containing match
    // below also ignores case and finds the text anywhere in the name.
    EXPECT_EQ(names(filesStartingWith(dir.path(), "ABC")), (std::vector<std::string>{"abc1_a.txt", "ABC2_b.txt"}));
    EXPECT_EQ(names(filesContaining(dir.path(), "abc")),
              (std::vector<std::string>{"abc1_a.txt", "ABC2_b.txt", "Babc3", "xabc"}));
}

TEST_F(Backup, BatchCopyPutsEachDevicesFilesIntoItsTwoArchives) {
    sign("first\r\n");
    sign("second\r\n173/1/0/0/0/0/0.24/0/0/0/1.24\r\n");
    // A signature file of another serial, which must not enter archive A.
    ASSERT_TRUE(writeFile(signatureFolder() / "OTH0000000124050900010001_a.txt", "another device").ok());
    const std::string h1 = writeHistory(serial, 1, "first\r\n");
    const std::string h2 = writeHistory(serial, 2, "second\r\n");
    // Another device's history, which must stay out of archive B.
    writeHistory("OTH00000001", 7, "another device");
    const auto cwd = fs::current_path();

    const std::string prefix = folder("backup/deep");  // made with its parents
    BackupOutcome out = backup(true, false, prefix);

    EXPECT_TRUE(out.ran);
    EXPECT_EQ(out.signatures.code, 0) << win1253ToUtf8(out.signatures.text);
    EXPECT_EQ(out.history.code, 0) << win1253ToUtf8(out.history.text);
    // On success the text is empty.
    EXPECT_EQ(out.signatures.text, "");
    EXPECT_TRUE(prompter.shown().empty()) << "batch mode shows no box";
    const auto signatureFiles = filesOf(signatureFolder(), serial + "*");
    EXPECT_EQ(signatureFiles.size(), 6u) << "_a, _b and _e of two documents";
    expectArchived(archiveA(prefix), signatureFolder(), signatureFiles);
    // Archive B holds each of this device's history files and their "B" companions only.
    expectArchived(archiveB(prefix), historyFolder(), {h1, h2, "B" + h1, "B" + h2});
    EXPECT_EQ(filesOf(signatureFolder(), serial + "*"), signatureFiles) << "copied, not moved";
    // Two documents with two files each, plus the other device's two files, make 6.
    EXPECT_EQ(historyFiles().size(), 6u);
    // The working directory is left as it was.
    EXPECT_EQ(fs::current_path(), cwd);
}

TEST_F(Backup, MoveEmptiesTheFoldersAndTheSameMinuteUpdatesTheArchives) {
    const std::string prefix = folder("b");
    sign("one\r\n");
    const std::string h1 = writeHistory(serial, 1, "one\r\n");
    const std::string other = writeHistory("OTH00000001", 1, "kept");
    const auto firstFiles = filesOf(signatureFolder(), serial + "*");
    std::map<std::string, std::string> bytes;
    // The bytes are saved before the move, because the files are gone afterwards.
    for (const auto& name : firstFiles) bytes[name] = ReadWholeFile(signatureFolder() / name);

    backup(false, true, prefix);
    // Every box begins with this head: the literal, the serial and a carriage return.
    const std::string head = "ΕΑΦΔΣΣ =" + serial + "\r";
    EXPECT_EQ(messages(MsgIcon::Information),
              (std::vector<std::string>{head + "Επιτυχής Αποθήκευση Αρχείων !!!",
                                        head + "Επιτυχής Αποθήκευση Αρχείων Ιστορικού !!!"}));
    EXPECT_TRUE(filesOf(signatureFolder(), serial + "*").empty()) << "moved into archive A";
    EXPECT_EQ(historyFiles(), (std::vector<std::string>{"B" + other, other})) << "another device's stay";
    EXPECT_EQ(zipEntries(archiveA(prefix)), firstFiles);
    for (const auto& [name, content] : bytes) EXPECT_EQ(zipEntryBytes(archiveA(prefix), name), content);

    // A second backup within the minute finds the archives and adds to them.
    sign("two\r\n");
    const std::string h2 = writeHistory(serial, 2, "two\r\n");
    const auto secondFiles = filesOf(signatureFolder(), serial + "*");
    // The same prefix and the same fixed clock give the same archive names, so this backup adds to
    // the archives.
    backup(true, true, prefix);
    auto all = firstFiles;
    all.insert(secondFiles.begin(), secondFiles.end());
    // Three files for each of the two documents.
    EXPECT_EQ(all.size(), 6u);
    EXPECT_EQ(zipEntries(archiveA(prefix)), all);
    EXPECT_EQ(zipEntries(archiveB(prefix)), (std::set<std::string>{h1, h2, "B" + h1, "B" + h2}));
    EXPECT_EQ(zipEntryBytes(archiveB(prefix), h1), "one\r\n");
    EXPECT_TRUE(zipIntact(archiveA(prefix)));
    EXPECT_EQ(listFiles(work.path() / "b", "*").size(), 2u) << "no third archive, no leftovers";
}

// The register of FTP copies travels with the copies it speaks of: archive B
// holds it under its own name, and a move takes it from the driver's records.
// One an earlier version kept in the history folder goes the same way.
TEST_F(Backup, TheRegisterOfFtpCopiesIsArchivedAndMovedWithTheHistory) {
    // The same backup is run with the register stored in each of its two places.
    for (const bool earlierVersion : {false, true}) {
        SCOPED_TRACE(earlierVersion ? "kept in the history folder" : "kept among the records");
        const std::string h1 = writeHistory(serial, 1, "one\r\n");
        const std::string signature = std::string(40, 'A') + " 0001 00000002 2412121200 " + serial;
        // The copy's history file name, which the register lists.
        const std::string ftp = serial + "0000000212";
        const std::string reg = ftpCopyRegisterName(serial);
        const HistoryPlace place{historyFolder(), ftpCopyRegisterFolder(appDir.path())};
        // Written directly into the history folder, where an earlier version kept it.
        if (earlierVersion) ASSERT_TRUE(writeFile(historyFolder() / reg, "00000002\r\n" + ftp + "\r\n").ok());
        else
            ASSERT_TRUE(registerFtpCopy(place, signature, ftp).ok());
        ASSERT_TRUE(writeFile(historyFolder() / ftp, "ftp\r\n").ok());
        ASSERT_TRUE(writeFile(historyFolder() / ("B" + ftp), signature + "\r\nQR\r\n").ok());
        const std::string other = writeHistory("OTH00000001", 1, "kept");

        const std::string prefix = folder(earlierVersion ? "old" : "b");
        BackupOutcome out = backup(true, true, prefix);
        EXPECT_EQ(out.history.code, 0) << win1253ToUtf8(out.history.text);
        EXPECT_TRUE(zipIntact(archiveB(prefix)));
        // The register travels in archive B under its own name.
        EXPECT_EQ(zipEntries(archiveB(prefix)), (std::set<std::string>{h1, "B" + h1, ftp, "B" + ftp, reg}));
        EXPECT_EQ(zipEntryBytes(archiveB(prefix), reg), "00000002\r\n" + ftp + "\r\n");
        EXPECT_EQ(historyFiles(), (std::vector<std::string>{"B" + other, other}));
        // The moving backup leaves no register among the records.
        EXPECT_TRUE(listFiles(place.registers, "*.ftp").empty()) << "moved into the archive";
        // The other device's files are removed, so the next round's history check starts from this
        // round's files alone.
        fs::remove(historyFolder() / other);
        fs::remove(historyFolder() / ("B" + other));
    }
}

// A copying backup leaves the register where it is, among the records.
TEST_F(Backup, ACopyingBackupLeavesTheRegisterAmongTheRecords) {
    const std::string signature = std::string(40, 'A') + " 0001 00000002 2412121200 " + serial;
    const std::string ftp = serial + "0000000212";
    const HistoryPlace place{historyFolder(), ftpCopyRegisterFolder(appDir.path())};
    // Written among the records this time.
    ASSERT_TRUE(registerFtpCopy(place, signature, ftp).ok());
    ASSERT_TRUE(writeFile(historyFolder() / ftp, "ftp\r\n").ok());
    const std::string prefix = folder("copy");
    EXPECT_EQ(backup(true, false, prefix).history.code, 0);
    EXPECT_TRUE(zipEntries(archiveB(prefix)).contains(ftpCopyRegisterName(serial)));
    // Copying leaves the register in place with its content unchanged.
    EXPECT_EQ(ReadWholeFile(place.registers / ftpCopyRegisterName(serial)), "00000002\r\n" + ftp + "\r\n");
}

// A folder named without its final separator is the same folder: the
// archives go into it, never beside it under a name beginning with its own.
TEST_F(Backup, AFolderWithoutFinalSeparatorIsStillTheFolder) {
    sign("one\r\n");
    writeHistory(serial, 1, "one\r\n");
    // The folder named without a trailing separator.
    const std::string named = (work.path() / "backups").string();
    BackupOutcome out = backup(true, false, named);
    EXPECT_EQ(out.signatures.code, 0);
    EXPECT_TRUE(fs::exists(work.path() / "backups" / (serial + "20245985.Zip")));
    EXPECT_TRUE(fs::exists(work.path() / "backups" / (serial + "20245985History.Zip")));
    // Not a file called "backups" followed by the archive name, beside the folder.
    EXPECT_FALSE(fs::exists(work.path() / ("backups" + serial + "20245985.Zip")));
}

TEST_F(Backup, ABrokenArchiveIsReportedAndLosesNoFileEvenWhenMoving) {
    sign("one\r\n");
    const std::string h1 = writeHistory(serial, 1, "one\r\n");
    const auto files = filesOf(signatureFolder(), serial + "*");
    const std::string prefix = folder("b");
    fs::create_directories(prefix);
    // A file that is not a zip archive, at archive A's exact name.
    ASSERT_TRUE(writeFile(archiveA(prefix), "this is no zip archive").ok());

    BackupOutcome out = backup(false, true, prefix);

    EXPECT_EQ(out.signatures.code, kZipCannotOpen);
    const auto errors = messages(MsgIcon::Error);
    ASSERT_EQ(errors.size(), 1u);
    // The error box carries the head, the error line, a code line and the zip's own reason.
    EXPECT_TRUE(errors[0].starts_with("ΕΑΦΔΣΣ =" + serial + "\rΛάθος στην Αποθήκευση Αρχείων !!!\r 2\r" +
                                      "Το αρχείο Zip δεν ανοίγει: "))
        << errors[0];
    EXPECT_EQ(filesOf(signatureFolder(), serial + "*"), files) << "nothing moved out of a failed archive";
    EXPECT_EQ(ReadWholeFile(archiveA(prefix)), "this is no zip archive") << "the user's file is left alone";
    // Archive B is made all the same.
    EXPECT_EQ(out.history.code, 0);
    EXPECT_EQ(zipEntries(archiveB(prefix)), (std::set<std::string>{h1, "B" + h1}));
    // Archive B succeeded, so the history moved.
    EXPECT_TRUE(historyFiles().empty());
}

TEST_F(Backup, AFolderThatCannotBeMadeFailsBothArchivesAndKeepsTheFiles) {
    sign("one\r\n");
    writeHistory(serial, 1, "one\r\n");
    const auto files = filesOf(signatureFolder(), serial + "*");
    // A plain file stands where a folder is needed, so "plain/sub" cannot be made.
    ASSERT_TRUE(writeFile(work.path() / "plain", "a file, not a folder").ok());

    BackupOutcome out = backup(true, true, folder("plain/sub"));

    EXPECT_EQ(out.signatures.code, kZipCannotOpen);
    // Both archives fail with the same open code.
    EXPECT_EQ(out.history.code, kZipCannotOpen);
    EXPECT_TRUE(win1253ToUtf8(out.history.text).starts_with("Το αρχείο Zip δεν ανοίγει: ")) << out.history.text;
    EXPECT_EQ(filesOf(signatureFolder(), serial + "*"), files);
    EXPECT_EQ(historyFiles().size(), 2u);
}

TEST_F(Backup, ADiskThatFillsUpLosesNoFileEvenWhenMoving) {
    // Documents that do not compress, larger than the disk has room for.
    std::mt19937 random(7);
    // 300,000 bytes drawn evenly from 90 printable characters with a fixed seed, so the data
    // compresses poorly and every run is the same.
    std::string noise(300'000, '\0');
    for (char& c : noise) c = static_cast<char>('!' + random() % 90);
    sign(noise);
    writeHistory(serial, 1, noise);
    const auto files = filesOf(signatureFolder(), serial + "*");
    const std::string prefix = folder("b");

    // The backup runs under a 100,000-byte file size limit, below one document's size. The value
    // returned is 1 only when both archives report kZipCannotWrite.
    const int child = runWithFileSizeLimit(100'000, [&] {
        BackupOutcome out = backup(true, true, prefix);
        return out.signatures.code == kZipCannotWrite && out.history.code == kZipCannotWrite;
    });

    EXPECT_EQ(child, 1) << "both archives report the failed write";
    EXPECT_EQ(filesOf(signatureFolder(), serial + "*"), files);
    EXPECT_EQ(historyFiles().size(), 2u);
    // Failed writes leave nothing behind in the folder.
    EXPECT_TRUE(listFiles(prefix, "*").empty()) << "no half archive, no temporary file left";
}

TEST_F(Backup, NoFolderGivenEndsTheBackupAndTheTypedOneServesOneRun) {
    sign("one\r\n");
    // No answer to the folder prompt, as when the user cancels it.
    prompter.type(std::nullopt);
    BackupOutcome out = backup(false, false, "");
    EXPECT_FALSE(out.ran);
    // The prompt for a folder, then the error box.
    ASSERT_EQ(prompter.shown().size(), 2u);
    EXPECT_EQ(prompter.shown()[0].title, "Αρχεία ΕΑΦΔΣΣ");
    EXPECT_EQ(prompter.shown()[0].text, "Εισάγετε την διαδρομή δημιουργίας Αντιγράφων Ασφαλείας ...");
    EXPECT_EQ(prompter.shown()[1].text, "Δέν Ορίσατε διαδρομή !\rΗ λειτουργία Ακυρώθηκε ....");
    EXPECT_EQ(prompter.shown()[1].icon, MsgIcon::Error);

    // In batch mode the caller reads a failure, not "0,0".
    prompter.type("");
    out = backup(true, false, "");
    EXPECT_EQ(out.signatures.code, kBackupNoFolder);
    EXPECT_EQ(out.history.code, kBackupNoFolder);
    EXPECT_EQ(win1253ToUtf8(out.signatures.text), "Δέν Ορίσατε διαδρομή !");

    const std::string typed = folder("typed");
    prompter.type(typed);
    // The typed folder is used for this run.
    out = backup(true, false, "");
    EXPECT_EQ(out.signatures.code, 0);
    EXPECT_TRUE(fs::exists(archiveA(typed)));
}

TEST_F(Backup, WithoutSerialNumberNothingIsTouched) {
    sign("one\r\n");
    // An empty serial number stops everything: kBackupNoDevice is returned, no folder is made and
    // the signature file stays.
    serial.clear();
    BackupOutcome out = backup(true, true, folder("b"));
    EXPECT_EQ(out.signatures.code, kBackupNoDevice);
    EXPECT_FALSE(fs::exists(work.path() / "b"));
    EXPECT_EQ(listFiles(signatureFolder(), "*_a.txt").size(), 1u);
}

TEST_F(Backup, WithoutTheComponentBothArchivesFailAndSaySo) {
    // The getter hands out no component, so neither archive can find its files root.
    BackupOutcome out = CreateBackUpFilesRt(
        {prompter, [] { return static_cast<IBox*>(nullptr); }, clock, settings, nullptr, {}}, false, true, folder("b"),
        serial);
    EXPECT_EQ(out.signatures.code, kBackupNoFilesRoot);
    EXPECT_EQ(out.history.code, kBackupNoFilesRoot);
    // One error box for each archive, since this is not batch mode.
    EXPECT_EQ(messages(MsgIcon::Error).size(), 2u);
}

TEST_F(Backup, AnEmptyHistoryIsReportedAsNothingToArchive) {
    sign("one\r\n");
    BackupOutcome out = backup(true, false, folder("b"));
    EXPECT_EQ(out.signatures.code, 0);
    // Archive A succeeds while the empty history gives kZipNothingToArchive.
    EXPECT_EQ(out.history.code, kZipNothingToArchive);
    EXPECT_TRUE(win1253ToUtf8(out.history.text).starts_with("Δεν βρέθηκαν αρχεία για αποθήκευση")) << out.history.text;
}

// Records each begun piece of work and its step count. monotonic stays true only if every advance
// is no lower than the last and no higher than the current steps; begin resets last, so each piece
// starts from 0.
struct RecordingProgress final : IProgress {
    std::vector<std::string> begun;
    std::size_t steps = 0, last = 0, ends = 0;
    bool monotonic = true;
    void begin(const std::string& what, std::size_t n) override {
        begun.push_back(what);
        steps = n;
        last = 0;
    }
    void advance(std::size_t done) override {
        monotonic = monotonic && done >= last && done <= steps;
        last = done;
    }
    void end() override { ++ends; }
};

TEST_F(Backup, TenThousandHistoryFilesAreArchivedAndMovedWithProgress) {
    // 5,000 documents, each a history file plus its "B" companion, give 10,000 entries.
    constexpr int kFiles = 10'000;
    std::string document;
    for (int line = 0; document.size() < 4000; ++line)
        document += "ΤΙΜΟΛΟΓΙΟ ΠΩΛΗΣΗΣ " + std::to_string(line * 37) + "  ΕΙΔΟΣ  1,00  12,40  24%\r\n";
    document = utf8ToWin1253(document);
    for (int i = 1; i <= kFiles / 2; ++i) writeHistory(serial, i, document + std::to_string(i));
    sign("one\r\n");
    RecordingProgress watch;
    progress = &watch;

    const std::string prefix = folder("b");
    BackupOutcome out = backup(true, true, prefix);

    EXPECT_EQ(out.history.code, 0) << win1253ToUtf8(out.history.text);
    const auto entries = zipEntries(archiveB(prefix));
    EXPECT_EQ(entries.size(), static_cast<std::size_t>(kFiles));
    EXPECT_TRUE(zipIntact(archiveB(prefix)));
    char name[32];
    std::snprintf(name, sizeof name, "%08d00", 4321);
    // Document 4321 is named serial + "0000432100" and holds the document with "4321" appended.
    EXPECT_EQ(zipEntryBytes(archiveB(prefix), serial + name), document + "4321");
    EXPECT_TRUE(historyFiles().empty());
    // Two pieces of work, each begun and ended once.
    EXPECT_EQ(watch.begun.size(), 2u);
    EXPECT_EQ(watch.ends, 2u);
    EXPECT_TRUE(watch.monotonic);
    EXPECT_EQ(watch.last, watch.steps) << "the second piece of work ran to its end";
}

}  // namespace
}  // namespace quon
