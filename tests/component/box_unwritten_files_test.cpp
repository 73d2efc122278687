// Signature files the folder would not take, against the emulator program
// over TCP: they wait in the journal and are written when the folder takes
// them, and a document's answer is always its own, never an earlier one's.
#include <gtest/gtest.h>

#include "common/codec.h"
#include "common/wildcard.h"
#include "component/box_fixture.h"
#include "component/signature_files.h"
#include "component/signature_line.h"
#include "component/web_update_box.h"
#include "support/emulator_process.h"

namespace quon::component {
namespace {
namespace fs = std::filesystem;
using namespace quon::component::testing;
using quon::testing::EmulatorProcess;
using quon::testing::ScriptedPrompter;
using quon::testing::TempDir;

struct UnwrittenFiles : ::testing::Test {
    UnwrittenFiles() : emulator({deviceDir.path(), false, true, ""}) {
        EXPECT_TRUE(emulator.start()) << emulator.error();
        dir.write("quonports.ini", "com1 = " + emulator.tcpDescription() + " timeout=3000 retries=1\r\n");
        box = std::make_unique<WebUpdateBox>(dir.path(), prompter);
        box->createTaxFiles(true);
        box->sFieldDelimiter("/");
        folder = signatureFolderOf(*box);
    }
    Signed sign(const std::string& text) {
        return signFile(*box, "com1", docs.write("doc" + std::to_string(++count) + ".txt", text));
    }
    // The folder cannot be made: a file stands where it should be.
    void blockFolder() {
        fs::create_directories(folder);
        fs::rename(folder, dir / "SignFiles.kept");
        dir.write("SignFiles", "in the way");
    }
    void unblockFolder() {
        fs::remove(dir / "SignFiles");
        fs::rename(dir / "SignFiles.kept", folder);
    }
    // The file names of the device's signature with this total counter.
    fs::path aFileOf(long long total) {
        std::int16_t err = 0;
        std::string reply;
        box->SendCommand_("com1",
                          "r/" + std::string(8 - std::to_string(total).size(), '0') + std::to_string(total) + "/", err,
                          reply, true, "");
        EXPECT_EQ(err, 0) << win1253ToUtf8(reply);
        auto line = parseSignatureLine(replyField(reply, 7));
        EXPECT_TRUE(line) << reply;
        return folder / (documentFileStem(*line, std::stoll(replyField(reply, 4))) + "_a.txt");
    }
    bool verified(const fs::path& a) {
        bool ok = false;
        box->VerifySign(a.string(), ok);
        return ok;
    }
    std::size_t waiting() const { return listFiles(dir / "Journal", "*.unwritten").size(); }

    TempDir dir, docs, deviceDir;
    EmulatorProcess emulator;
    ScriptedPrompter prompter;
    std::unique_ptr<WebUpdateBox> box;
    fs::path folder;
    int count = 0;
};

TEST_F(UnwrittenFiles, ADocumentWhoseFolderIsBlockedIsSignedWithItsOwnAnswerAndItsFilesFollow) {
    blockFolder();
    Signed second = sign("SECOND\r\n");
    EXPECT_EQ(second.err, -13) << "signed; its files could not be written";
    EXPECT_EQ(totalCounter(*box, "com1"), 1);
    EXPECT_EQ(waiting(), 1u);

    // The folder still takes nothing: the next document is signed all the
    // same, and what it is told is about itself.
    Signed third = sign("THIRD\r\n");
    EXPECT_EQ(third.err, -13) << win1253ToUtf8(third.signature);
    EXPECT_EQ(totalCounter(*box, "com1"), 2) << "the third document was signed";
    EXPECT_EQ(waiting(), 2u);

    // Once the folder takes files, the waiting ones are written first.
    unblockFolder();
    Signed fourth = sign("FOURTH\r\n");
    ASSERT_EQ(fourth.err, 0) << win1253ToUtf8(fourth.signature);
    EXPECT_EQ(totalCounter(*box, "com1"), 3);
    EXPECT_EQ(waiting(), 0u);
    const std::string texts[] = {"SECOND\r\n", "THIRD\r\n", "FOURTH\r\n"};
    for (long long total = 1; total <= 3; ++total) {
        const fs::path a = aFileOf(total);
        EXPECT_EQ(ReadWholeFile(a), texts[total - 1]) << a;
        EXPECT_TRUE(verified(a)) << a;
    }
}

// Told -13, a caller may send the same document again: it gets the one
// signature it already has, never a second.
TEST_F(UnwrittenFiles, ADocumentSentAgainAfterItsFilesFailedIsNotSignedTwice) {
    blockFolder();
    const fs::path document = docs.write("again.txt", "SENT TWICE\r\n");
    Signed first = signFile(*box, "com1", document);
    ASSERT_EQ(first.err, -13);
    EXPECT_EQ(totalCounter(*box, "com1"), 1);
    Signed second = signFile(*box, "com1", document);
    EXPECT_EQ(second.err, -13) << "its files still cannot be written";
    EXPECT_EQ(second.signature, first.signature) << "the text names the signature it has";
    EXPECT_EQ(totalCounter(*box, "com1"), 1);

    unblockFolder();
    Signed third = signFile(*box, "com1", document);
    ASSERT_EQ(third.err, 0) << win1253ToUtf8(third.signature);
    EXPECT_EQ(totalCounter(*box, "com1"), 1);
    EXPECT_NE(first.signature.find(third.signature), std::string::npos) << win1253ToUtf8(first.signature);
    EXPECT_TRUE(verified(aFileOf(1)));
    EXPECT_EQ(waiting(), 0u);
}

TEST_F(UnwrittenFiles, FilesThatStillCannotBeWrittenNeverFailTheNextDocument) {
    blockFolder();
    ASSERT_EQ(sign("SECOND\r\n").err, -13);
    unblockFolder();
    // The folder takes files again, but not this document's "_a.txt".
    const fs::path second = aFileOf(1);
    fs::create_directories(second);

    Signed third = sign("THIRD\r\n");
    ASSERT_EQ(third.err, 0) << win1253ToUtf8(third.signature) << ": signed normally, its files written";
    EXPECT_EQ(totalCounter(*box, "com1"), 2);
    EXPECT_TRUE(verified(aFileOf(2)));
    EXPECT_EQ(waiting(), 1u) << "the second document's files still wait";

    std::int16_t err = 0;
    std::string report;
    box->CheckBoxSystem("com1", err, report, true, "");
    EXPECT_EQ(err, 52) << "the files do not agree with the device yet";
    EXPECT_NE(win1253ToUtf8(report).find("σε αναμονή"), std::string::npos) << win1253ToUtf8(report);

    // The check writes them as soon as they can be.
    fs::remove(second);
    box->CheckBoxSystem("com1", err, report, true, "");
    EXPECT_EQ(err, 0) << win1253ToUtf8(report);
    EXPECT_EQ(waiting(), 0u);
    EXPECT_EQ(ReadWholeFile(second), "SECOND\r\n");
    EXPECT_TRUE(verified(second));
}

}  // namespace
}  // namespace quon::component
