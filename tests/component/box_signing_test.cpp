// The component signing against the emulated device it hosts in-process.
#include <gtest/gtest.h>

#include "common/codec.h"
#include "common/wildcard.h"
#include "component/box_fixture.h"
#include "component/web_update_box.h"
#include "emulator/device_model.h"
#include "link/request_handler.h"
#include "link/wire_faults.h"
#include "support/fifo_writer_on_call.h"

namespace quon::component {
namespace {
namespace fs = std::filesystem;
using namespace quon::component::testing;
using quon::testing::FifoWriterOnCall;
using quon::testing::ScriptedPrompter;
using quon::testing::TempDir;

const std::string kInvoice =
    "ΤΙΜΟΛΟΓΙΟ ΠΩΛΗΣΗΣ 1/2024\r\n"
    "Καφές            2 x 1,20\r\n"
    "173/2.00/0/0/0/0/0.48/0/0/0/2.48\r\n";

struct BoxSigning : ::testing::Test {
    BoxSigning() {
        dir.write("quonports.ini", "com1 = emulated timeout=300 retries=1\r\n");
        box = std::make_unique<WebUpdateBox>(dir.path(), prompter);
        box->createTaxFiles(true);
        box->sFieldDelimiter("/");
        box->QRServer("https://qr.example.gr/check");
        document = docs.write("invoice.txt", kInvoice);
    }
    emulator::DeviceModel& device() { return *box->emulatedDevice("com1"); }
    // A new component on the same folder, as after the program was restarted.
    void restart() {
        box.reset();
        box = std::make_unique<WebUpdateBox>(dir.path(), prompter);
        box->createTaxFiles(true);
        box->sFieldDelimiter("/");
    }
    std::vector<std::string> filesOf(const std::string& pattern) { return listFiles(signatureFolderOf(*box), pattern); }

    TempDir dir, docs;
    ScriptedPrompter prompter;
    std::unique_ptr<WebUpdateBox> box;
    fs::path document;
};

TEST_F(BoxSigning, ASignatureWithItsFilesQrDataAndCounters) {
    std::string serial = statusField(*box, "com1", 3);
    long long before = totalCounter(*box, "com1");
    Signed s = signFile(*box, "com1", document);
    ASSERT_EQ(s.err, 0) << s.signature;
    ASSERT_EQ(s.signature.size(), 77u);
    EXPECT_EQ(s.signature.substr(66), serial);
    EXPECT_EQ(std::stoll(s.signature.substr(46, 8)), before + 1);
    EXPECT_EQ(totalCounter(*box, "com1"), before + 1);
    EXPECT_EQ(s.qr.rfind("https://qr.example.gr/check?s=" + serial + "&t=", 0), 0u) << s.qr;

    // Files: serial + YYMMDD + Z + day counter + _a/_b/_e, in the folder of quondll.ini.
    std::string stem = serial + s.signature.substr(55, 6) + statusField(*box, "com1", 4) + s.signature.substr(41, 4);
    fs::path folder = signatureFolderOf(*box);
    EXPECT_EQ(ReadWholeFile(folder / (stem + "_a.txt")), kInvoice);
    EXPECT_EQ(ReadWholeFile(folder / (stem + "_b.txt")), s.signature + "\r\n");
    std::string e = ReadWholeFile(folder / (stem + "_e.txt"));
    EXPECT_NE(e.find(";173;2.00;"), std::string::npos) << e;
    EXPECT_NE(e.find(";2.48\r\n"), std::string::npos) << e;
    EXPECT_EQ(folder, dir.path() / "SignFiles/") << "a fresh install keeps them beside the component";

    bool ok = false;
    box->VerifySign((folder / (stem + "_a.txt")).string(), ok);
    EXPECT_TRUE(ok);
    std::string changed = kInvoice;
    changed[30] = 'X';
    ASSERT_TRUE(writeFile(folder / (stem + "_a.txt"), changed));
    box->VerifySign((folder / (stem + "_a.txt")).string(), ok);
    EXPECT_FALSE(ok);
}

TEST_F(BoxSigning, TwoIdenticalDocumentsAreSignedTwice) {
    Signed first = signFile(*box, "com1", document);
    Signed second = signFile(*box, "com1", document);
    ASSERT_EQ(first.err, 0);
    ASSERT_EQ(second.err, 0);
    EXPECT_NE(first.signature, second.signature);
    EXPECT_EQ(std::stoll(second.signature.substr(46, 8)), std::stoll(first.signature.substr(46, 8)) + 1);
    EXPECT_EQ(filesOf("*_b.txt").size(), 2u);
}

TEST_F(BoxSigning, ElotDocumentsAreKeptInWindows1253) {
    // "Ά" is 0xB6 in ELOT 928 and 0xA2 in Windows-1253; "Α" is 0xC1 in both.
    fs::path elot = docs.write("elot.txt", "\xB6\xC1\xCB\r\n");
    Signed s = signFile(*box, "com1", elot, Variant::Elot);
    ASSERT_EQ(s.err, 0) << s.signature;
    auto a = filesOf("*_a.txt");
    ASSERT_EQ(a.size(), 1u);
    fs::path signedFile = signatureFolderOf(*box) / a[0];
    EXPECT_EQ(ReadWholeFile(signedFile), "\xA2\xC1\xCB\r\n");
    bool ok = false;
    box->VerifySign(signedFile.string(), ok);
    EXPECT_TRUE(ok);
}

TEST_F(BoxSigning, AnERecordSetForTheDocumentIsUsedOnceThenTheDocumentSpeaks) {
    ASSERT_GT(box->create_eRecord_from_string(kInvoice), -1);
    ERecord* record = box->eRecord();
    ASSERT_TRUE(record);
    record->sDocumentType = "502";  // as the engine does for a copy
    record->sumDocument = 0;
    ASSERT_EQ(signFile(*box, "com1", document).err, 0);
    EXPECT_EQ(box->eRecord(), nullptr) << "a record never carries over";
    ASSERT_EQ(signFile(*box, "com1", document).err, 0);
    auto e = filesOf("*_e.txt");
    ASSERT_EQ(e.size(), 2u);
    EXPECT_NE(ReadWholeFile(signatureFolderOf(*box) / e[0]).find(";502;"), std::string::npos);
    EXPECT_NE(ReadWholeFile(signatureFolderOf(*box) / e[1]).find(";173;"), std::string::npos);
    EXPECT_EQ(box->create_eRecord_from_string("no data here"), -1);
    EXPECT_EQ(box->eRecord(), nullptr);
}

TEST_F(BoxSigning, ATestSigningMovesNoCounterAndIsClearedBySignTestDelete) {
    long long before = totalCounter(*box, "com1");
    Signed s = signFile(*box, "com1", document, Variant::Test);
    ASSERT_EQ(s.err, 0) << s.signature;
    EXPECT_EQ(s.signature.substr(46, 8), "00000000");
    EXPECT_EQ(totalCounter(*box, "com1"), before);
    EXPECT_TRUE(filesOf("*").empty()) << "no legal file for a test";
    fs::path testFolder = signatureFolderOf(*box) / "Test";
    EXPECT_EQ(listFiles(testFolder, "*_b.txt").size(), 1u);

    std::string serial;
    box->signTest_Delete(serial, false);
    EXPECT_EQ(serial, statusField(*box, "com1", 3));
    EXPECT_TRUE(listFiles(testFolder, "*").empty());
    std::int16_t err = 0;
    std::string reply;
    box->SendCommand_("com1", "a/", err, reply, true, "");
    EXPECT_EQ(totalCounter(*box, "com1"), before);
}

// Only a regular file is a document: anything else is refused at once and
// never opened for reading (a FIFO would block the caller for good). A
// document over the device's limit is refused before a byte of it is read.
// The device hosted in the component signs for trying things out: each of
// its signatures says so to the host, which tells the shop.
TEST_F(BoxSigning, EverySignatureOfTheEmulatedDeviceIsMarkedAsSuch) {
    for (Variant variant : {Variant::Normal, Variant::Elot, Variant::Test}) {
        ASSERT_EQ(signFile(*box, "com1", document, variant).err, 0);
        EXPECT_TRUE(box->signedOnEmulatedDevice());
    }
    EXPECT_NE(signFile(*box, "com1", docs / "gone.txt").err, 0);
    EXPECT_FALSE(box->signedOnEmulatedDevice()) << "no signature, from no device";
}

// A port whose line the component cannot use reaches no device, and the
// answer names the line: it is one line of the caller's result file.
TEST_F(BoxSigning, APortWhoseLineCannotBeUsedIsRefusedWithTheLineNamed) {
    dir.write("quonports.ini", "com1 = emulated\r\ncom2 = tpc:10.0.0.5:9104   # the shop's device\r\n");
    std::int16_t err = 0;
    std::string reply;
    box->SendCommand_("com2", "a/", err, reply, true, "");
    EXPECT_EQ(err, kNoLinkForPort);
    const std::string text = win1253ToUtf8(reply);
    EXPECT_NE(text.find((dir / "quonports.ini").string() + ", line 2: unknown target \"tpc:10.0.0.5:9104\""),
              std::string::npos)
        << text;
    EXPECT_EQ(text.find_first_of("\r\n"), std::string::npos) << text;
}

TEST_F(BoxSigning, ADocumentThatCannotBeSignedSaysWhy) {
    const long long before = totalCounter(*box, "com1");
    fs::create_directory(docs / "folder.txt");
    FifoWriterOnCall fifo(docs / "fifo.txt");
    const fs::path large = docs.write("large.txt", "");
    fs::resize_file(large, kMaxDocumentBytes + 1);  // sparse: nothing is written
    fs::create_symlink("loop.txt", docs / "loop.txt");
    struct Case {
        fs::path file;
        std::int16_t code;
        std::string says;  // UTF-8
    };
    const Case cases[] = {
        {docs / "gone.txt", -12, "gone.txt"},  // nothing to keep: the engine may drop it
        {docs / "folder.txt", -12, "δεν είναι αρχείο παραστατικού (φάκελος)"},
        {fifo.path(), -12, "δεν είναι αρχείο παραστατικού (FIFO)"},
        {"/dev/null", -12, "δεν είναι αρχείο παραστατικού (συσκευή)"},
        {large, kDocumentTooLarge, std::to_string(kMaxDocumentBytes + 1) + " bytes"},
        {docs / "loop.txt", 51, "loop.txt"},  // it is there: the engine must keep it
        {docs.write("empty.txt", ""), -11, ""},
    };
    for (const Case& c : cases) {
        Signed s = signFile(*box, "com1", c.file);
        EXPECT_EQ(s.err, c.code) << c.file;
        EXPECT_NE(win1253ToUtf8(s.signature).find(c.says), std::string::npos) << win1253ToUtf8(s.signature);
    }
    EXPECT_FALSE(fifo.wasOpened()) << "a FIFO is never opened for reading";
    EXPECT_EQ(totalCounter(*box, "com1"), before);
    EXPECT_TRUE(prompter.shown().empty()) << "suppressed";

    signFile(*box, "com1", docs / "gone.txt", Variant::Normal, false);
    ASSERT_EQ(prompter.shown().size(), 1u);
    EXPECT_EQ(prompter.shown()[0].icon, MsgIcon::Error);
    EXPECT_NE(prompter.shown()[0].text.find("gone.txt"), std::string::npos);
}

// Faults on the link: each gives its code, and the device stays where it was.
TEST_F(BoxSigning, BusyNoAnswerGarbledDroppedAndRefusedKeepTheDeviceConsistent) {
    long long before = totalCounter(*box, "com1");
    struct Case {
        const char* fault;
        std::int16_t code;
    };
    const Case onStatus[] = {{"busy 1", 14}, {"silent 9", -1}, {"garble 9", -2}, {"drop 9", -3}};
    for (const auto& c : onStatus) {
        ASSERT_EQ(device().control(c.fault).rfind("OK", 0), 0u) << c.fault;
        std::int16_t err = 0;
        std::string reply;
        box->SendCommand_("com1", "a/", err, reply, false, "");
        device().clearFaults();
        EXPECT_EQ(err, c.code) << c.fault;
        EXPECT_FALSE(reply.empty()) << c.fault;
        // A fault before the signing leaves the document unsigned.
        ASSERT_EQ(device().control(c.fault).rfind("OK", 0), 0u);
        Signed s = signFile(*box, "com1", document);
        device().clearFaults();
        EXPECT_EQ(s.err, c.code) << c.fault;
        EXPECT_GT(s.err, -9) << "a hiccup never makes the engine drop a job";
        EXPECT_EQ(totalCounter(*box, "com1"), before) << c.fault;
    }
    EXPECT_EQ(prompter.shown().size(), 4u) << "one box each time suppress was off";

    device().control("refuse");
    EXPECT_EQ(signFile(*box, "com1", document).err, -10);
    EXPECT_EQ(totalCounter(*box, "com1"), before);
    EXPECT_TRUE(filesOf("*").empty());

    Signed after = signFile(*box, "com1", document);
    EXPECT_EQ(after.err, 0) << after.signature;
    EXPECT_EQ(totalCounter(*box, "com1"), before + 1);
}

// The device, with every reply to the next signing requests cut halfway (the
// document is signed; the answer never arrives).
class CutSigningReplies final : public link::IRequestHandler {
public:
    explicit CutSigningReplies(std::shared_ptr<emulator::DeviceModel> device) : device_(std::move(device)) {}
    void cutNext(int signings) { cut_ = signings; }
    std::string handle(const std::string& request) override {
        std::string reply = device_->handle(request);
        if (cut_ > 0 && request.rfind("D/", 0) == 0) {
            --cut_;
            device_->wire().dropFor(2);  // the reply and its one retransmission
        }
        return reply;
    }
    link::WireFaults* wireFaults() override { return device_->wireFaults(); }

private:
    std::shared_ptr<emulator::DeviceModel> device_;
    int cut_ = 0;
};

TEST_F(BoxSigning, ASigningWhoseReplyWasLostIsSignedOnceWhenTriedAgain) {
    auto cutter = std::make_shared<CutSigningReplies>(box->emulatedDevice("com1"));
    box->attachDevice("com2", cutter);
    long long before = totalCounter(*box, "com2");

    cutter->cutNext(1);
    Signed lost = signFile(*box, "com2", document);
    EXPECT_GT(lost.err, -9) << "the engine keeps the job";
    EXPECT_LT(lost.err, 0);
    EXPECT_EQ(totalCounter(*box, "com2"), before + 1) << "the device did sign";
    EXPECT_TRUE(filesOf("*").empty());

    Signed retried = signFile(*box, "com2", document);
    ASSERT_EQ(retried.err, 0) << retried.signature;
    EXPECT_EQ(totalCounter(*box, "com2"), before + 1) << "not signed twice";
    EXPECT_EQ(std::stoll(retried.signature.substr(46, 8)), before + 1);
    EXPECT_EQ(filesOf("*_b.txt").size(), 1u);

    // Asked once more, the same document is an ordinary new signing.
    Signed again = signFile(*box, "com2", document);
    ASSERT_EQ(again.err, 0);
    EXPECT_EQ(totalCounter(*box, "com2"), before + 2);
    EXPECT_NE(again.signature, retried.signature);
}

TEST_F(BoxSigning, TheSameSignatureComesBackAfterARestartOfTheProgram) {
    auto cutter = std::make_shared<CutSigningReplies>(box->emulatedDevice("com1"));
    box->attachDevice("com2", cutter);
    long long before = totalCounter(*box, "com2");
    // The device's last signature, once the lost one is known.
    cutter->cutNext(1);
    ASSERT_NE(signFile(*box, "com2", document).err, 0);
    std::int16_t err = 0;
    std::string last;
    box->SendCommand_("com2", "L/", err, last, true, "");
    ASSERT_EQ(err, 0);

    restart();  // the journal is on disk; the component is new
    box->attachDevice("com2", cutter);
    Signed retried = signFile(*box, "com2", document);
    ASSERT_EQ(retried.err, 0) << retried.signature;
    EXPECT_EQ(retried.signature, replyField(last, 8));
    EXPECT_EQ(totalCounter(*box, "com2"), before + 1);
}

TEST_F(BoxSigning, TheCheckAtStartUpWritesTheFilesOfALostSigningAndTheRetryStillGetsIt) {
    auto cutter = std::make_shared<CutSigningReplies>(box->emulatedDevice("com1"));
    box->attachDevice("com2", cutter);
    long long before = totalCounter(*box, "com2");
    cutter->cutNext(1);  // as when the machine loses power while the device signs
    ASSERT_NE(signFile(*box, "com2", document).err, 0);
    ASSERT_TRUE(filesOf("*").empty());

    restart();  // the program starts again and checks the device first
    box->attachDevice("com2", cutter);
    std::int16_t err = -1;
    std::string report;
    box->CheckBoxSystem("com2", err, report, true, "");
    EXPECT_EQ(err, 0) << win1253ToUtf8(report);
    EXPECT_EQ(filesOf("*_b.txt").size(), 1u);

    Signed retried = signFile(*box, "com2", document);
    ASSERT_EQ(retried.err, 0) << retried.signature;
    EXPECT_EQ(std::stoll(retried.signature.substr(46, 8)), before + 1) << "the lost signature, not a new one";
    EXPECT_EQ(totalCounter(*box, "com2"), before + 1);
    EXPECT_EQ(filesOf("*_b.txt").size(), 1u);
}

TEST_F(BoxSigning, AJobTriedAgainWithItsSigningIdGetsItsSignatureAgainNotANewOne) {
    long long before = totalCounter(*box, "com1");
    box->nextSigningId("job-7");
    Signed first = signFile(*box, "com1", document);
    ASSERT_EQ(first.err, 0) << first.signature;

    // The program stopped before it noted the answer; the job comes again.
    box->nextSigningId("job-7");
    Signed again = signFile(*box, "com1", document);
    ASSERT_EQ(again.err, 0) << again.signature;
    EXPECT_EQ(again.signature, first.signature);
    EXPECT_EQ(again.qr, first.qr);
    EXPECT_EQ(totalCounter(*box, "com1"), before + 1);
    EXPECT_EQ(filesOf("*_b.txt").size(), 1u);

    // The ID serves one signing: the same document afterwards is a new one.
    Signed next = signFile(*box, "com1", document);
    ASSERT_EQ(next.err, 0) << next.signature;
    EXPECT_EQ(totalCounter(*box, "com1"), before + 2);
}

TEST_F(BoxSigning, ALostSigningIsFoundBehindSigningsOfAnotherProgram) {
    auto cutter = std::make_shared<CutSigningReplies>(box->emulatedDevice("com1"));
    box->attachDevice("com2", cutter);
    long long before = totalCounter(*box, "com2");
    cutter->cutNext(1);
    ASSERT_NE(signFile(*box, "com2", document).err, 0);
    // Another program signs on the same device meanwhile (here: through another port).
    ASSERT_EQ(signFile(*box, "com1", docs.write("other.txt", "other\r\n")).err, 0);

    Signed retried = signFile(*box, "com2", document);
    ASSERT_EQ(retried.err, 0) << retried.signature;
    EXPECT_EQ(std::stoll(retried.signature.substr(46, 8)), before + 1) << "the lost signature, not a new one";
    EXPECT_EQ(totalCounter(*box, "com2"), before + 2);
}

TEST_F(BoxSigning, ALostSigningOfAnotherDocumentStillGetsItsFiles) {
    auto cutter = std::make_shared<CutSigningReplies>(box->emulatedDevice("com1"));
    box->attachDevice("com2", cutter);
    long long before = totalCounter(*box, "com2");
    cutter->cutNext(1);
    ASSERT_NE(signFile(*box, "com2", document).err, 0);

    // The engine gave up on that one; the next document comes.
    fs::path other = docs.write("other.txt", "ΑΠΟΔΕΙΞΗ\r\n");
    Signed next = signFile(*box, "com2", other);
    ASSERT_EQ(next.err, 0) << next.signature;
    EXPECT_EQ(totalCounter(*box, "com2"), before + 2);
    auto a = filesOf("*_a.txt");
    ASSERT_EQ(a.size(), 2u);
    EXPECT_EQ(ReadWholeFile(signatureFolderOf(*box) / a[0]), kInvoice) << "the lost one, from the journal";
    EXPECT_EQ(ReadWholeFile(signatureFolderOf(*box) / a[1]), "ΑΠΟΔΕΙΞΗ\r\n");
    for (const auto& name : a) {
        bool ok = false;
        box->VerifySign((signatureFolderOf(*box) / name).string(), ok);
        EXPECT_TRUE(ok) << name;
    }
}

}  // namespace
}  // namespace quon::component
