// ExecuteAllCmd, the signing of a command-line (or FTP) document, against the
// device component and its device in-process, with the control codes and
// settings a command line cannot give (an FTP answer reads them from
// Param.ini): framing, messages, "LPT0", the history suffix.
#include "driver/engine/jobs/execute_all_cmd.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <functional>

#include "common/codec.h"
#include "common/number_text.h"
#include "driver/command/command_mode.h"
#include "driver/engine/jobs/engine_fixture.h"
#include "driver/engine/sign_lines.h"
#include "driver/greek/greek437g.h"
#include "link/request_handler.h"

namespace quon {
namespace {
namespace fs = std::filesystem;
using testing::EngineTest;

const std::string kPlaceholder = "$" + std::string(75, '*') + "$";
const std::string kDosLabel =
    "\x91\xAC\xA3\x99\xA6\xA2\xA6\xA9\x9C\xA0\xA8\xE1\x20\x91\xE3\xA3\x98\xA4\xA9\x9E\xAA\x3A";

class CommandDocument : public EngineTest {
protected:
    CommandDocument() {
        flags.CommandLine = "1 inv.txt 0 out.prn";
        engine->unloadWindow = [this] { ++unloads; };
        drv.Pri_ = (work / "Out.prn").string();
    }
    // Runs ExecuteAllCmd on a document in the current folder; the result lines.
    std::vector<std::string> signDocument(const std::string& text, const std::string& cmdPrnDev = {}) {
        drv.FileIn = work.write("inv.txt", text).string();
        engine->ExecuteAllCmd(cmdPrnDev);
        return splitLines(result());
    }
    std::string printed() const { return ReadWholeFile(work / "Out.prn"); }

    int unloads = 0;
};

TEST_F(CommandDocument, ControlCodesFrameThePlaceholderButNeverTheDosLabel) {
    drv.SignStCh_ = 27;
    drv.SignEndCh_ = 29;
    const auto r = signDocument("SHOP\r\n" + kPlaceholder + "\r\n" + kDosLabel + "\r\n");
    ASSERT_EQ(r.size(), 3u);
    const std::string& s = r[1];
    EXPECT_EQ(printed(), "SHOP\r\n\x1B" + s + "\x1D\r\n\x0F" + kDosLabel + " " + s + "\x12\r\n\r");
    EXPECT_FALSE(fs::exists(work / "inv.txt"));
    EXPECT_EQ(unloads, 1);
    EXPECT_EQ(drv.Pri_, upperAscii((work / "Out.prn").string()));  // the entry upper-cased...
    EXPECT_TRUE(fs::exists(work / "Out.prn"));                     // ...the file as the caller spelled it
}

TEST_F(CommandDocument, AnInsertedSignatureIsFramedAndFollowedByFramedQrLines) {
    drv.SignStCh_ = 2;
    drv.SignEndCh_ = 3;
    drv.SignLinesMode = 1;
    const auto r = signDocument("SHOP\r\nTOTAL 9.99\r\n");
    const std::string& s = r[1];
    const std::string& qr = r[2];
    // The command-line job never breaks the signature into lines; the QR lines follow "SIN".
    EXPECT_EQ(printed(), "SHOP\r\nTOTAL 9.99\r\n\x02" + s + "\x03\r\n" + QrLines(qr, 1, 2, 3) + "\r\n\r\n\r");
}

TEST_F(CommandDocument, TheHistoryCopyCarriesTheFtpIndexAndTheSignatureFileEndsWithALineEnd) {
    const auto r = signDocument("FTP DOCUMENT\r\n", "3");
    const std::string name = drv.SerialNumber_ + r[1].substr(46, 8) + "3";
    EXPECT_EQ(ReadWholeFile(historyFolder() / name), "FTP DOCUMENT\r\n");
    EXPECT_EQ(ReadWholeFile(historyFolder() / ("B" + name)), r[1] + "\r\n" + r[2] + "\r\n");
}

TEST_F(CommandDocument, Lpt0KeepsTheHistoryAndPrintsNothing) {
    drv.Pri_ = "lpt0";
    const auto r = signDocument("NOT PRINTED\r\n");
    EXPECT_EQ(r.at(0), " 0 ");
    EXPECT_EQ(drv.Pri_, "LPT0");
    EXPECT_FALSE(fs::exists(work / "inv.txt"));
    EXPECT_TRUE(fs::exists(historyFolder() / (drv.SerialNumber_ + r[1].substr(46, 8))));
    EXPECT_FALSE(fs::exists(work / "lpt0"));
    EXPECT_EQ(unloads, 1);
}

TEST_F(CommandDocument, ARefusedDocumentStaysWithItsMessageAndItsAnswer) {
    drv.Dos_ = true;
    device().refuseNextDocument(-13);
    const auto r = signDocument("REFUSED\r\n");
    ASSERT_EQ(r.size(), 3u);
    EXPECT_EQ(r[0], "-13 ");
    // The component's own box, then the engine's. No message of its own for
    // -13 here: the general one, with the code in parentheses.
    ASSERT_EQ(prompter.shown().size(), 2u);
    const std::string message = prompter.shown()[1].text;
    EXPECT_EQ(prompter.shown()[1].title, "Μύνημα ΕΑΦΔΣΣ");
    ASSERT_TRUE(message.starts_with("Προσοχή !\r\n(-13) ")) << message;
    EXPECT_TRUE(message.ends_with("\r\nΕπικοινωνήστε με τον προμηθευτή της ΕΑΦΔΣΣ "));
    const std::size_t from = message.find(") ") + 2;
    const std::string reply = utf8ToWin1253(message.substr(from, message.find("\r\n", from) - from));
    EXPECT_EQ(r[1], winToDosGreek(reply));  // DOS Greek, because the code is not 0
    EXPECT_TRUE(fs::exists(work / "inv.txt"));
    EXPECT_FALSE(fs::exists(work / "Out.prn"));
}

TEST_F(CommandDocument, AbortOnErrorDeletesTheDocumentAndShowsTheErrorInTheLabels) {
    drv.AbortJobOnError_ = true;
    drv.SupressError_ = true;
    device().busyFor(5);
    const auto r = signDocument("BUSY\r\n");
    EXPECT_EQ(r.at(0), " 14 ");
    EXPECT_FALSE(fs::exists(work / "inv.txt"));
    EXPECT_EQ(view.errL1, "Λάθος: 14");
    EXPECT_TRUE(prompter.shown().empty());
}

TEST_F(CommandDocument, ABusyDeviceLeavesTheDocumentForTheCallerToTryAgain) {
    device().busyFor(5);
    const auto r = signDocument("BUSY\r\n");
    EXPECT_EQ(r.at(0), " 14 ");
    EXPECT_TRUE(fs::exists(work / "inv.txt"));
    EXPECT_EQ(drv.ResultCommand, 14);
    EXPECT_EQ(unloads, 1);
    EXPECT_FALSE(engine->pickupEnabled() || engine->jobsEnabled());  // left off for the caller
}

TEST_F(CommandDocument, TheNamedResultFileTakesTheAnswer) {
    drv.ResultFilename_ = "answer.txt";
    signDocument("NAMED\r\n");
    EXPECT_EQ(splitLines(result("answer.txt")).at(0), " 0 ");
    EXPECT_EQ(result(), "");
    EXPECT_EQ(commandResultPath(work.path(), "/abs/answer"), fs::path("/abs/answer"));
}

// A document the device cannot take is answered at once, before a byte of it
// is read, and stays where it is whatever the settings say.
TEST_F(CommandDocument, ADocumentOverTheLimitIsAnsweredWithoutSigningAndKept) {
    for (const bool abortOnError : {false, true}) {
        drv.AbortJobOnError_ = abortOnError;
        const long long before = totalCounter();
        const fs::path large = work.write("large.txt", "");
        fs::resize_file(large, kMaxDocumentBytes + 1);  // sparse: nothing to read
        drv.FileIn = large.string();
        engine->ExecuteAllCmd();
        const auto r = splitLines(result());
        ASSERT_EQ(r.size(), 3u) << abortOnError;
        EXPECT_EQ(r[0], "-10 ");
        EXPECT_NE(win1253ToUtf8(r[1]).find("πολύ μεγάλο"), std::string::npos) << win1253ToUtf8(r[1]);
        EXPECT_NE(r[1].find(std::to_string(kMaxDocumentBytes + 1)), std::string::npos);
        EXPECT_TRUE(fs::exists(large)) << abortOnError;
        EXPECT_EQ(totalCounter(), before);
        EXPECT_FALSE(fs::exists(work / "Out.prn"));
    }
}

// The device, with a step of the test's own just before it signs.
class BeforeSigning final : public link::IRequestHandler {
public:
    BeforeSigning(std::shared_ptr<emulator::DeviceModel> device, std::function<void()> step)
        : device_(std::move(device)), step_(std::move(step)) {}
    std::string handle(const std::string& request) override {
        if (request.rfind("D/", 0) == 0 && step_) std::exchange(step_, {})();
        return device_->handle(request);
    }
    link::WireFaults* wireFaults() override { return device_->wireFaults(); }

private:
    std::shared_ptr<emulator::DeviceModel> device_;
    std::function<void()> step_;
};

class NoCommandStatus final : public ICommandStatus {
public:
    void show() override {}
    void setText(const std::string&) override {}
};

// The answer's folder disappears while the device signs: the document was
// signed, so the caller's error files say so, with its signature, and the
// document is printed and gone as any signed one. Nothing tells it to send
// the document again.
TEST_F(CommandDocument, AnAnswerThatCannotBeWrittenAfterSigningSaysTheDocumentWasSigned) {
    fs::create_directories(work / "answers");
    box->attachDevice("com2", std::make_shared<BeforeSigning>(box->emulatedDevice("com1"), [this] {
                          fs::remove_all(work / "answers");
                          work.write("answers", "a file where the folder was");
                      }));
    const fs::path program = work / "program";
    fs::create_directories(program);
    work.write("inv.txt", "SIGNED ONCE\r\n");
    flags.CommandLine = "com2 " + (work / "inv.txt").string() + ";answers/answer.txt 0 " + (work / "Out.prn").string() +
                        " 0";
    NoCommandStatus status;
    CommandModeDeps deps{drv,     flags,       prompter, [this] { return box.get(); }, status, clock,
                         program, work.path(), settings};
    deps.signDocument = [this](bool) { engine->ExecuteAllCmd(); };
    const long long before = totalCounter();

    EXPECT_EQ(runCommandMode(deps), 1);
    EXPECT_EQ(totalCounter(), before + 1);
    std::int16_t err = 0;
    std::string last;
    box->SendCommand_("com1", "L/", err, last, true, "");
    const std::string signature = replyField(last, 8);
    ASSERT_EQ(signature.size(), 77u);
    for (const fs::path& file : {program / "Result", program / "inv.Out", work / "inv.Out"}) {
        const auto lines = splitLines(ReadWholeFile(file));
        ASSERT_EQ(lines.size(), 2u) << file;
        EXPECT_EQ(lines[0], "75") << file;
        const std::string text = win1253ToUtf8(lines[1]);
        EXPECT_NE(text.find("ΥΠΟΓΡΑΦΗΚΕ"), std::string::npos) << text;
        EXPECT_NE(text.find(signature), std::string::npos) << text;
        EXPECT_NE(text.find(std::strerror(ENOTDIR)), std::string::npos) << "the real cause: " << text;
    }
    EXPECT_FALSE(fs::exists(work / "inv.txt")) << "signed: it cannot be sent again";
    EXPECT_NE(printed().find(signature), std::string::npos);
    EXPECT_TRUE(fs::exists(historyFolder() / (drv.SerialNumber_ + signature.substr(46, 8))));
}

}  // namespace
}  // namespace quon
