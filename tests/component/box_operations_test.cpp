// The component's other operations against the emulated device in-process:
// the Z report, the checks, the rewrite of files, versions, paths, commands,
// the record views, the tax key and the uploads.
#include <gtest/gtest.h>

#include <cstring>
#include <sys/stat.h>

#include "common/codec.h"
#include "common/settings/svr_record.h"
#include "common/text_file.h"
#include "common/wildcard.h"
#include "component/box_fixture.h"
#include "component/web_update_box.h"
#include "component/z_file.h"
#include "emulator/device_model.h"
#include "link/request_handler.h"
#include "support/child_process.h"

namespace quon::component {
namespace {
namespace fs = std::filesystem;
using namespace quon::component::testing;
using quon::testing::ChildProcess;
using quon::testing::ScriptedPrompter;
using quon::testing::TempDir;

// Each test gets its own temporary folders and a new component rooted at dir, with tax files kept
// and "/" as the field delimiter. box is declared after dir, docs and prompter, so it is destroyed
// first and can still use them while it shuts down.
struct BoxOperations : ::testing::Test {
    BoxOperations() {
        box = std::make_unique<WebUpdateBox>(dir.path(), prompter);
        box->createTaxFiles(true);
        box->sFieldDelimiter("/");
    }
    // Each call writes a new file, doc1.txt, doc2.txt and so on, so the file behind an earlier
    // signature is never overwritten.
    Signed sign(const std::string& text) {
        return signFile(*box, "com1", docs.write("doc" + std::to_string(++count) + ".txt", text));
    }
    // suppress defaults to true so that a failed Z shows no box. The tests that count prompter
    // messages depend on this.
    std::int16_t z(std::string& reply, bool suppress = true) {
        std::int16_t err = 0;
        box->MakeZReport("com1", err, reply, suppress, "");
        return err;
    }
    // The reply comes back in Windows-1253 and is turned into UTF-8 here, so tests can search it
    // for Greek text written in the source.
    std::pair<std::int16_t, std::string> check(const std::string& range) {
        std::int16_t err = 0;
        std::string reply;
        box->CheckBoxSystem("com1", err, reply, true, range);
        return {err, win1253ToUtf8(reply)};
    }
    fs::path folder() { return signatureFolderOf(*box); }

    TempDir dir, docs;
    ScriptedPrompter prompter;
    std::unique_ptr<WebUpdateBox> box;
    int count = 0;
};

// Two documents are signed before the Z, and only the first of them carries a line of totals.
TEST_F(BoxOperations, TheZClosesTheDayAndWritesItsCFile) {
    ASSERT_EQ(sign("one\r\n173/1/0/0/0/0/0.24/0/0/0/1.24\r\n").err, 0);
    ASSERT_EQ(sign("two\r\n").err, 0);
    std::string serial = statusField(*box, "com1", 3);
    std::string reply;
    ASSERT_EQ(z(reply), 0) << reply;
    EXPECT_EQ(replyField(reply, 3), "0001");
    EXPECT_EQ(replyField(reply, 5), "0002");
    EXPECT_EQ(statusField(*box, "com1", 4), "0002") << "the next day is open";
    EXPECT_EQ(statusField(*box, "com1", 6), "0000") << "no signature today";

    auto c = listFiles(folder(), "*_c.txt");
    ASSERT_EQ(c.size(), 1u);
    std::string dateTime = replyField(reply, 4);
    // The C file's name is the serial, then the first ten characters of reply field 4, then the Z
    // number 0001.
    EXPECT_EQ(c[0], serial + dateTime.substr(0, 6) + dateTime.substr(6, 4) + "0001_c.txt");
    std::string text = ReadWholeFile(folder() / c[0]);
    EXPECT_TRUE(zFileValid(text)) << text;
    EXPECT_EQ(splitLines(text).size(), 3u) << "the Z line and the day's two signatures";
    // The C file starts with the same 40 characters that reply field 8 carries.
    EXPECT_EQ(text.substr(0, 40), replyField(reply, 8));

    // Signatures after the Z carry the new Z number in their file names.
    ASSERT_EQ(sign("three\r\n").err, 0);
    // The six '?' wildcards skip the date part of the name, so the pattern picks out a document
    // signed under Z 0002.
    EXPECT_EQ(listFiles(folder(), serial + "??????0002*_a.txt").size(), 1u);
}

// The device, with the reply of the next Z cut halfway: the day is closed,
// the answer never arrives.
class CutZReply final : public link::IRequestHandler {
public:
    // The wrapper sits over the same device model, so a Z the device takes here moves the counters
    // that later calls read.
    explicit CutZReply(std::shared_ptr<emulator::DeviceModel> device) : device_(std::move(device)) {}
    // The device handles each request first, so the Z really happens. Only afterwards is the wire
    // told to drop, which loses the answer.
    std::string handle(const std::string& request) override {
        std::string reply = device_->handle(request);
        // cut_ turns false after the first "Q/", so every later Z request passes through
        // untouched.
        if (cut_ && request == "Q/") {
            cut_ = false;
            device_->wire().dropFor(2);
        }
        return reply;
    }
    // The device's own fault controls are passed through, so faults set on the device still reach
    // this link.
    link::WireFaults* wireFaults() override { return device_->wireFaults(); }

private:
    std::shared_ptr<emulator::DeviceModel> device_;
    bool cut_ = true;
};

TEST_F(BoxOperations, AZWhoseReplyWasLostIsNotTakenTwice) {
    ASSERT_EQ(sign("one\r\n").err, 0);
    // attachDevice puts the cutting wrapper in front of the emulated device that com1 already
    // used.
    box->attachDevice("com1", std::make_shared<CutZReply>(box->emulatedDevice("com1")));
    std::string reply;
    std::int16_t err = z(reply);
    // An err below 0 and above -9, that is -8 to -1, is a link code for the lost answer.
    EXPECT_LT(err, 0);
    EXPECT_GT(err, -9);
    EXPECT_TRUE(listFiles(folder(), "*_c.txt").empty());

    // The second Z call recovers the Z that was already taken. It does not take a second one, and
    // it writes the C file exactly once.
    ASSERT_EQ(z(reply), 0) << reply;
    EXPECT_EQ(replyField(reply, 3), "0001") << "the Z that was taken, not a second one";
    EXPECT_EQ(statusField(*box, "com1", 4), "0002");
    EXPECT_EQ(listFiles(folder(), "*_c.txt").size(), 1u);

    ASSERT_EQ(z(reply), 0) << "asked once more, an empty day is closed as the user asks";
    EXPECT_EQ(replyField(reply, 3), "0002");
}

TEST_F(BoxOperations, TheCheckComparesTheFilesWithTheDevice) {
    for (int i = 0; i < 3; ++i) ASSERT_EQ(sign("doc " + std::to_string(i) + "\r\n").err, 0);
    std::string reply;
    ASSERT_EQ(z(reply), 0);
    ASSERT_EQ(sign("after the Z\r\n").err, 0);

    // An empty range and the single Z range "1" both check Z 1. "1-2" and "2" also include the day
    // that is still open.
    for (const char* range : {"", "1", "1-2", "2"}) {
        auto [err, report] = check(range);
        EXPECT_EQ(err, 0) << range << "\n" << report;
        EXPECT_NE(report.find("συμφωνούν"), std::string::npos) << report;
    }

    // A missing document file, a changed one, a changed Z file: each is found.
    auto a = listFiles(folder(), "*_a.txt");
    fs::remove(folder() / a[0]);
    auto [missingErr, missingReport] = check("1");
    // Code 52 reports files that disagree with the device. The report names the missing file by
    // its first 25 characters.
    EXPECT_EQ(missingErr, 52);
    EXPECT_NE(missingReport.find(a[0].substr(0, 25)), std::string::npos) << missingReport;
    // Range "2" leaves out Z 1, so the file removed from Z 1 does not fail this check.
    EXPECT_EQ(check("2").first, 0) << "another Z is not concerned";

    ASSERT_TRUE(writeFile(folder() / a[3], "after the Z, altered\r\n"));
    EXPECT_EQ(check("").first, 52);
    auto c = listFiles(folder(), "*_c.txt");
    // Appending a line to the C file is also caught, and the report names that C file.
    ASSERT_TRUE(writeFile(folder() / c[0], ReadWholeFile(folder() / c[0]) + "extra\r\n"));
    EXPECT_NE(check("1").second.find(c[0]), std::string::npos);

    // Each of these malformed ranges gives code 29: letters, a reversed range, zero and an open
    // end.
    for (const char* bad : {"abc", "5-2", "0", "1-"}) EXPECT_EQ(check(bad).first, 29) << bad;
    // A Z that has not been issued is named in the report. Its error code is not checked here.
    EXPECT_NE(check("9").second.find("0009"), std::string::npos) << "a Z not issued yet";

    // Without electronic keeping only the device is checked.
    box->createTaxFiles(false);
    // With keeping turned off, the removed and altered files from above no longer count against
    // the check.
    EXPECT_EQ(check("").first, 0);
}

TEST_F(BoxOperations, ReSendSignFilesWritesBackWhatTheDeviceHolds) {
    ASSERT_EQ(sign("one\r\n").err, 0);
    std::string reply;
    ASSERT_EQ(z(reply), 0);
    auto c = listFiles(folder(), "*_c.txt");
    ASSERT_EQ(c.size(), 1u);
    std::string original = ReadWholeFile(folder() / c[0]);
    fs::remove(folder() / c[0]);

    std::int16_t err = 0;
    // suppress is false here, so the one box the component shows to report what it did can be
    // counted.
    box->ReSendSignFiles("com1", err, reply, false, "");
    EXPECT_EQ(err, 0) << win1253ToUtf8(reply);
    EXPECT_EQ(ReadWholeFile(folder() / c[0]), original);
    ASSERT_EQ(prompter.shown().size(), 1u) << "the component reports what it did";

    // A document's text is not on the device: its loss is reported.
    fs::remove(folder() / listFiles(folder(), "*_b.txt")[0]);
    // This call passes suppress as true, so it adds no box.
    box->ReSendSignFiles("com1", err, reply, true, "");
    EXPECT_EQ(err, 52);
    EXPECT_NE(win1253ToUtf8(reply).find("Λείπουν"), std::string::npos);
}

TEST_F(BoxOperations, VersionPathsAndPlainCommands) {
    std::int16_t err = 0;
    std::string reply;
    box->GetVersionInfo("com1", err, reply, true, "");
    ASSERT_EQ(err, 0);
    auto lines = splitLines(reply);
    ASSERT_EQ(lines.size(), 4u) << reply;
    EXPECT_EQ(lines[2], kComponentVersion);
    EXPECT_EQ(lines[3], kComponentAuthor);

    std::string dllDir, boxFiles;
    box->GetDllPath(dllDir, boxFiles);
    EXPECT_EQ(dllDir, dir.path().string());
    // The signature folder is returned with "/$/" appended to it.
    EXPECT_EQ(boxFiles, (dir.path() / "SignFiles").string() + "/$/");
    // The folder line of quondll.ini decides where the files go.
    ASSERT_TRUE(writeFile(dir / "quondll.ini", "[Folders]\r\n" + (docs.path() / "Legal").string() + "\r\n"));
    // The second GetDllPath call already sees the new quondll.ini, and the signing that follows
    // writes its files into the folder that ini names.
    box->GetDllPath(dllDir, boxFiles);
    EXPECT_EQ(boxFiles, (docs.path() / "Legal").string() + "/$/");
    ASSERT_EQ(sign("here\r\n").err, 0);
    EXPECT_EQ(listFiles(docs.path() / "Legal", "*_b.txt").size(), 1u);

    box->SendCommand_("com1", "a/", err, reply, true, "");
    EXPECT_EQ(err, 0);
    // Field 3 of the reply to "a/" is checked for 11 characters, the length the other tests
    // compare with the device serial.
    EXPECT_EQ(replyField(reply, 3).size(), 11u);
    // An invalid date makes the device answer with error 22. Because suppress is false, one box is
    // shown, and its text contains 22.
    box->SendCommand_("com1", "T/320124/250000/", err, reply, false, "");
    EXPECT_EQ(err, 22);
    EXPECT_EQ(reply, utf8ToWin1253("Λάθος ημερομηνία")) << "an error gives the device's text alone";
    ASSERT_EQ(prompter.shown().size(), 1u);
    EXPECT_NE(prompter.shown()[0].text.find("22"), std::string::npos);

    // What changes the fiscal record goes through its own operation only.
    long long before = totalCounter(*box, "com1");
    // Each of these requests is refused through SendCommand_. Neither the total counter nor the Z
    // number moves.
    for (const char* reserved : {"D//text", "d//text", "Q/", "e/"}) {
        box->SendCommand_("com1", reserved, err, reply, true, "");
        EXPECT_NE(err, 0) << reserved;
    }
    EXPECT_EQ(totalCounter(*box, "com1"), before);
    EXPECT_EQ(statusField(*box, "com1", 4), "0001");
}

TEST_F(BoxOperations, RecordViewsShowThroughTheHostsPrompter) {
    ASSERT_EQ(sign("a\r\n173/1/0/0/0/0/0.24/0/0/0/1.24\r\n").err, 0);
    ASSERT_EQ(sign("b\r\n173/2/0/0/0/0/0.48/0/0/0/2.48\r\n").err, 0);
    // The document is passed through utf8ToWin1253 so its Greek type code reaches the component as
    // Windows-1253 bytes.
    ASSERT_EQ(sign(utf8ToWin1253("c\r\nΔΑ/3/0/0/0/0/0/0/0/0/3\r\n")).err, 0);  // documents are Windows-1253
    std::string reply;
    ASSERT_EQ(z(reply), 0);
    std::string serial = statusField(*box, "com1", 3);

    box->docsTypesView();
    box->eFilesView(serial, utf8ToWin1253("Εγγραφές Παραστατικών "));
    box->zStatusView(serial);
    ASSERT_EQ(prompter.shown().size(), 3u);
    // The two documents of type 173 total 1.24 + 2.48 = 3.72. The single ΔΑ document totals 3.00.
    EXPECT_NE(prompter.shown()[0].text.find("173  |  2  |  3.72"), std::string::npos) << prompter.shown()[0].text;
    EXPECT_NE(prompter.shown()[0].text.find("ΔΑ  |  1  |  3.00"), std::string::npos);
    // The title went in as Windows-1253 and reaches the prompter as UTF-8.
    EXPECT_EQ(prompter.shown()[1].title, "Εγγραφές Παραστατικών ");
    EXPECT_NE(prompter.shown()[1].text.find("3 εγγραφές"), std::string::npos) << prompter.shown()[1].text;
    EXPECT_NE(prompter.shown()[2].text.find("Z 0001"), std::string::npos) << prompter.shown()[2].text;
    EXPECT_NE(prompter.shown()[2].text.find("προς αποστολή"), std::string::npos);
}

TEST_F(BoxOperations, TheTaxKeyIsKeptSecret) {
    // The scripted prompter returns this text to the next input box, as if the user had typed it.
    prompter.type(std::string("κλειδί-123"));
    box->inputMinistryKey("ABC12345678");
    ASSERT_EQ(prompter.shown().size(), 2u);
    EXPECT_EQ(prompter.shown()[0].kind, quon::testing::ShownBox::Kind::Input);
    EXPECT_TRUE(prompter.shown()[0].hidden) << "typed without being shown";
    EXPECT_EQ(prompter.shown()[1].text.find("κλειδί-123"), std::string::npos) << "never shown";
    // The key is stored as Keys/ plus the name in lower case plus ".key", and its content is kept
    // in Windows-1253.
    fs::path keyFile = dir / "Keys" / "abc12345678.key";
    EXPECT_EQ(ReadWholeFile(keyFile), utf8ToWin1253("κλειδί-123"));
    struct stat info {};
    ASSERT_EQ(::stat(keyFile.c_str(), &info), 0);
    // The file grants no permission to users outside its owner and group.
    EXPECT_EQ(info.st_mode & 007, 0u) << "the shop's group only";

    prompter.type(std::nullopt);  // Cancel keeps the key
    box->inputMinistryKey("ABC12345678");
    EXPECT_EQ(ReadWholeFile(keyFile), utf8ToWin1253("κλειδί-123"));
    // A name that contains a path step ends in a box with the error icon.
    box->inputMinistryKey("../escape");
    EXPECT_EQ(prompter.shown().back().icon, MsgIcon::Error);
}

TEST_F(BoxOperations, UploadsReachTheServerAndLeaveTheRecordForTheUpdater) {
    ASSERT_EQ(sign("a\r\n173/1/0/0/0/0/0.24/0/0/0/1.24\r\n").err, 0);
    std::string reply;
    ASSERT_EQ(z(reply), 0);
    std::string serial = statusField(*box, "com1", 3);
    TempDir server;
    // The receiver script first prints "port N". substr(5) strips the "port " prefix. "--answer
    // 20" is what it answers to each upload.
    ChildProcess receiver({"python3", QUON_TAX_RECEIVER, "--folder", server.path().string(), "--answer", "20"});
    auto port = receiver.readLine();
    ASSERT_TRUE(port && port->rfind("port ", 0) == 0);
    box->webServer("http://127.0.0.1:" + port->substr(5) + "/tax");

    EXPECT_EQ(box->updateServer(serial, false), 0);
    // The uploaded files land in the server's subfolder named "1".
    EXPECT_EQ(listFiles(server.path() / "1", "*_c.txt").size(), 1u);
    EXPECT_EQ(listFiles(server.path() / "1", "*_e.txt").size(), 1u);
    std::string record = ReadWholeFile(dir / (serial + "svr.dat"));
    // svr.dat holds 10 bytes. The first 8 are a double in the machine's byte order: the time of
    // the last contact as an OLE date. Byte 8 is the server's answer, 20, and byte 9 is 0.
    ASSERT_EQ(record.size(), 10u);
    EXPECT_EQ(static_cast<unsigned char>(record[8]), 20);
    EXPECT_EQ(record[9], 0);
    double lastTime = 0;
    std::memcpy(&lastTime, record.data(), 8);
    EXPECT_GT(lastTime, 45000.0) << "an OLE date of this century";

    // Once nothing is left to send, the result is -255 and not 0, and the tests treat it as a
    // success.
    EXPECT_EQ(box->updateServer(serial, false), -255) << "nothing left: still a success";
    EXPECT_EQ(box->updateServerTMP(serial, true, false), 20) << "the updater learns its interval";
    EXPECT_TRUE(prompter.shown().empty());

    // A refusing server, then none at all.
    TempDir refusedFolder;
    // This receiver answers with status 500 and the text "no".
    ChildProcess refusing(
        {"python3", QUON_TAX_RECEIVER, "--folder", refusedFolder.path().string(), "--status", "500", "--answer", "no"});
    auto refusingPort = refusing.readLine();
    ASSERT_TRUE(refusingPort && refusingPort->rfind("port ", 0) == 0);
    box->webServer("http://127.0.0.1:" + refusingPort->substr(5) + "/tax");
    ASSERT_EQ(sign("b\r\n").err, 0);
    ASSERT_EQ(z(reply), 0);
    EXPECT_LT(box->updateServerTMP(serial, true, false), 0);
    EXPECT_TRUE(prompter.shown().empty()) << "suppressed";
    std::int16_t refused = box->updateServer(serial, false);
    EXPECT_LT(refused, 0);
    EXPECT_NE(refused, -255);
    EXPECT_TRUE(fs::exists(refusedFolder.path() / "1")) << "the server was reached and said no";
    // The test expects nothing to answer on port 1 of the local host.
    box->webServer("http://127.0.0.1:1/tax");
    EXPECT_LT(box->updateServer(serial, false), 0);
    EXPECT_EQ(box->updateServerTMP(serial, false, false), -2);
    // Three calls above passed false as their suppress flag, the two updateServer calls and the
    // last updateServerTMP, and each one shows one box.
    EXPECT_EQ(prompter.shown().size(), 3u) << "the component reports its own failures unless suppressed";
}

}  // namespace
TEST_F(BoxOperations, ADeviceGetsItsFirstUploadRecordWhenItsTaxFilesAreKeptOrTheDriverUpdates) {
    const std::string serial = statusField(*box, "com1", 3);
    const fs::path record = dir / (serial + "svr.dat");
    // This is the record that a device starts with: never contacted, with an interval of 60.
    const SvrRecord firstRecord{kNeverContacted, 60};

    // Kept while sending is off: nobody is to be contacted.
    ASSERT_EQ(sign("a\r\n").err, 0);
    EXPECT_FALSE(fs::exists(record));
    // Sending on: the first signing that keeps files starts the device's record.
    box->sendTaxFiles(true);
    ASSERT_EQ(sign("b\r\n").err, 0);
    EXPECT_EQ(readSvrRecord(record, -1), firstRecord);
    // Never touched again by the files of later work.
    ASSERT_TRUE(writeSvrRecord(record, SvrRecord{45000.5, 0}).ok());
    std::string reply;
    ASSERT_EQ(z(reply), 0);
    EXPECT_EQ(readSvrRecord(record, -1), (SvrRecord{45000.5, 0}));

    // A manual update makes one whatever its outcome: nothing pending, or no
    // server answering.
    box->webServer("http://127.0.0.1:1/tax");
    fs::remove(record);
    // With the record removed and nothing listening on the server, the manual upload still writes
    // the first record.
    EXPECT_EQ(box->updateServer(serial, false), kUploadUnreachable);
    EXPECT_EQ(readSvrRecord(record, -1), firstRecord);
    // A serial with nothing to send also gets a first record.
    EXPECT_EQ(box->updateServer("XYZ00000001", false), kUploadNothingPending);
    EXPECT_EQ(readSvrRecord(dir / "XYZ00000001svr.dat", -1), firstRecord);
}

TEST_F(BoxOperations, AZTheServerRefusesIsToldOnceInTheJobLogAndToTheUpdater) {
    box->sendTaxFiles(true);
    ASSERT_EQ(sign("a\r\n").err, 0);
    std::string reply;
    ASSERT_EQ(z(reply), 0);
    std::string serial = statusField(*box, "com1", 3);
    TempDir server;
    ChildProcess receiver(
        {"python3", QUON_TAX_RECEIVER, "--folder", server.path().string(), "--answer", "20", "--refuse", "1"});
    auto port = receiver.readLine();
    ASSERT_TRUE(port && port->rfind("port ", 0) == 0);
    box->webServer("http://127.0.0.1:" + port->substr(5) + "/tax");

    // After the refusal the updater is given kDefaultIntervalMinutes and not the server's 20.
    EXPECT_EQ(box->updateServerTMP(serial, true, false), kDefaultIntervalMinutes);
    EXPECT_NE(box->uploadNotice().find("HTTP 422"), std::string::npos) << box->uploadNotice();
    EXPECT_NE(box->uploadNotice().find("_c.txt"), std::string::npos);
    EXPECT_TRUE(prompter.shown().empty()) << "suppressed";
    const std::string log = ReadWholeFile(dir / "QuonJobs.log");
    EXPECT_NE(log.find("tax server | " + serial), std::string::npos) << log;
    EXPECT_NE(log.find("| 422 | set aside: HTTP 422"), std::string::npos) << log;

    // Told once: the next contact has nothing more to say of it.
    EXPECT_EQ(box->updateServerTMP(serial, true, false), 20);
    EXPECT_EQ(box->uploadNotice(), "");
    EXPECT_EQ(splitLines(ReadWholeFile(dir / "QuonJobs.log")).size(), 1u);
    box->zStatusView(serial);
    ASSERT_FALSE(prompter.shown().empty());
    EXPECT_NE(prompter.shown().back().text.find("απορρίφθηκε"), std::string::npos) << "never shown as sent";
}

}  // namespace quon::component
