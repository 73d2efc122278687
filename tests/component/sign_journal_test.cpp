/*
 * Tests a per-port journal kept as files under one folder. An entry opened for a port survives a
 * new SignJournal on the same folder, as after a restart, until it is cleared. A cut entry file
 * reads as an error, not as no entry. Alongside the entries the journal keeps signed documents
 * waiting for their files, a Z number per port and a per-port lock shared between processes.
 * pending returns a wrapper whose false state means an error and whose empty inner value means
 * nothing is pending, so the tests check both levels.
 */
#include "component/sign_journal.h"

#include <gtest/gtest.h>

#include "common/text_file.h"
#include "support/forked_child.h"
#include "support/temp_dir.h"

namespace quon::component {
namespace {
using quon::testing::TempDir;

TEST(SignJournal, AnEntryLastsUntilClearedAndKeepsEveryByte) {
    TempDir dir;
    SignJournal journal(dir / "Journal");
    // Before anything is opened, pending succeeds with an empty inner value, which is why
    // dereferencing it with -> is sound here.
    EXPECT_FALSE(journal.pending("com1")->has_value());
    // The document holds CR LF pairs, an embedded NUL and a 0xFF byte. Its length of 7 is given
    // explicitly so the NUL is kept, and the round trip must return each of these bytes.
    JournalEntry entry{"id1", std::string(40, 'A'), 41, "ABC12345678", {}, std::string("a\r\n\r\n\0\xFF", 7)};
    entry.record.sDocumentType = "173";
    entry.record.sumDocument = 1240;
    ASSERT_TRUE(journal.open("COM1", entry));

    SignJournal reopened(dir / "Journal");  // as after a restart
    // The entry was opened as "COM1" and is read here as "com1", so port names match without
    // regard to case.
    auto pending = reopened.pending("com1");
    ASSERT_TRUE(pending && pending->has_value());
    const JournalEntry& back = **pending;
    EXPECT_EQ(back.id, "id1");
    EXPECT_EQ(back.totalBefore, 41);
    EXPECT_EQ(back.serial, "ABC12345678");
    EXPECT_EQ(back.document, entry.document);
    EXPECT_EQ(back.record.sDocumentType, "173");
    EXPECT_EQ(back.record.sumDocument, 1240);
    EXPECT_FALSE(reopened.pending("com2")->has_value()) << "one entry per port";

    ASSERT_TRUE(reopened.clear("com1"));
    // The first instance sees the clear made through the second, since both read the same files.
    EXPECT_FALSE(journal.pending("com1")->has_value());
}

TEST(SignJournal, ADamagedEntryIsAnErrorNotNothing) {
    TempDir dir;
    SignJournal journal(dir / "Journal");
    ASSERT_TRUE(journal.open("com1", JournalEntry{"id", "D", 1, "S", {}, "document"}));
    // The port's entry is the file com1.journal. Dropping its last three bytes cuts the stored
    // document short.
    std::string text = ReadWholeFile(dir / "Journal" / "com1.journal");
    ASSERT_TRUE(writeFile(dir / "Journal" / "com1.journal", text.substr(0, text.size() - 3)));
    // Here pending's outer value is false. setAside then renames the file with a ".damaged"
    // suffix, so the port reads as free while the bytes are kept.
    EXPECT_FALSE(journal.pending("com1")) << "a cut document";
    ASSERT_TRUE(journal.setAside("com1"));
    EXPECT_FALSE(journal.pending("com1")->has_value());
    EXPECT_TRUE(std::filesystem::exists(dir / "Journal" / "com1.journal.damaged"));
}

TEST(SignJournal, SignedDocumentsWaitingForTheirFilesKeepEveryByteInSigningOrder) {
    TempDir dir;
    SignJournal journal(dir / "Journal");
    EXPECT_TRUE(journal.unwritten().empty());
    // Builds a 77-character line: a 40-character hash, the day counter, an 8-digit total, the
    // date-time and the serial, separated by single spaces.
    auto signature = [](const char* total) {
        return std::string(40, 'A') + " 0001 " + total + " 2412051430 ABC12345678";
    };
    ERecord record;
    record.sDocumentType = "173";
    record.sumDocument = 1240;
    const std::string document("a\r\n\r\n\0\xFF", 7);
    ASSERT_TRUE(journal.keepUnwritten(signature("00000010"), 7, record, document));
    ASSERT_TRUE(journal.keepUnwritten(signature("00000009"), 7, {}, "nine"));
    // Text that does not parse as a signature line is refused, so nothing is kept for it.
    EXPECT_FALSE(journal.keepUnwritten("not a signature", 7, {}, "x"));
    EXPECT_FALSE(journal.pending("com1")->has_value()) << "apart from the signing journal";

    // The list is read through a new instance. It is ordered by the total in each signature, so
    // total 9, which was kept second, comes first.
    auto waiting = SignJournal(dir / "Journal").unwritten();
    ASSERT_EQ(waiting.size(), 2u);
    auto first = journal.readUnwritten(waiting[0]);
    ASSERT_TRUE(first);
    EXPECT_EQ(first->signature, signature("00000009"));
    EXPECT_EQ(first->document, "nine");
    auto second = journal.readUnwritten(waiting[1]);
    ASSERT_TRUE(second);
    EXPECT_EQ(second->zNumber, 7);
    EXPECT_EQ(second->record.sDocumentType, "173");
    EXPECT_EQ(second->record.sumDocument, 1240);
    EXPECT_EQ(second->document, document);

    // Cutting one byte from the second file makes it unreadable. Clearing the first file leaves
    // one document waiting.
    std::string text = ReadWholeFile(waiting[1]);
    ASSERT_TRUE(writeFile(waiting[1], text.substr(0, text.size() - 1)));
    EXPECT_FALSE(journal.readUnwritten(waiting[1])) << "a cut document";
    ASSERT_TRUE(journal.clearUnwritten(waiting[0]));
    EXPECT_EQ(journal.unwritten().size(), 1u);
}

TEST(SignJournal, TheZBeingClosed) {
    TempDir dir;
    SignJournal journal(dir / "Journal");
    EXPECT_FALSE(journal.pendingZ("com1"));
    ASSERT_TRUE(journal.openZ("com1", 680));
    // The Z number 680 is read back by a new instance on the same folder.
    EXPECT_EQ(SignJournal(dir / "Journal").pendingZ("com1"), 680);
    ASSERT_TRUE(journal.clearZ("com1"));
    EXPECT_FALSE(journal.pendingZ("com1"));
}

TEST(SignJournal, APortHeldByAnotherProcessIsBusyAfterABoundedWaitAndFreeWhenItDies) {
    TempDir dir;
    SignJournal journal(dir / "Journal");
    // The child takes the com1 lock and reports 'h' if it holds it. It then waits for a 'q' that
    // is never sent, so it keeps the lock until it is killed.
    quon::testing::ForkedChild holder([&](quon::testing::ForkedChild& child) {
        SignJournal::PortLock lock(journal, "com1");
        child.send(lock.held() ? 'h' : 'x');
        child.expect('q');  // holds it until told, or until killed
        return 0;
    });
    ASSERT_TRUE(holder.expect('h'));
    // With a 200 ms wait, a second lock on com1 gives up and reports not held instead of blocking.
    // com2 has its own lock and is taken at once.
    EXPECT_FALSE(SignJournal::PortLock(journal, "com1", std::chrono::milliseconds(200)).held());
    EXPECT_TRUE(SignJournal::PortLock(journal, "com2", std::chrono::milliseconds(200)).held()) << "per port";
    // The child has no release step, so com1 becoming free after the kill shows the lock ends with
    // the holding process.
    holder.kill();  // a killed holder lets go
    EXPECT_TRUE(SignJournal::PortLock(journal, "com1", std::chrono::milliseconds(200)).held());
}

}  // namespace
}  // namespace quon::component
