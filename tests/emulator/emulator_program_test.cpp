// The emulator program as its own process, reached over TCP and over a
// pseudo-terminal through the link client, as the device component reaches it.

#include <csignal>
#include <random>
#include <thread>

#include "common/device/result_codes.h"
#include "common/sha1.h"
#include "emulator/device_fixture.h"
#include "emulator/device_time.h"
#include "link/link_client.h"
#include "support/emulator_process.h"

namespace quon::testing {
namespace {

using link::LinkClient;
using link::LinkOptions;
using link::LinkReply;

enum class Port { Tcp, Pty };

LinkOptions fastOptions() {
    LinkOptions options;
    options.replyTimeout = std::chrono::milliseconds(600);
    options.byteTimeout = std::chrono::milliseconds(200);
    options.connectTimeout = std::chrono::milliseconds(1000);
    options.retransmissions = 2;
    return options;
}

// Each test gets a new emulator in its own temporary folder, once over TCP and once over the
// pseudo-terminal. The serial number is fixed so the status reply can be checked against it.
class EmulatorProgramTest : public ::testing::TestWithParam<Port> {
protected:
    void SetUp() override { start(); }

    // Called from SetUp and again after stop or kill. It reuses the same folder, so the restarted
    // emulator reads back the counters it wrote before.
    void start() {
        emulator = std::make_unique<EmulatorProcess>(
            EmulatorProcess::Options{dir / "device", true, true, "QBX00000042"});
        ASSERT_TRUE(emulator->start()) << emulator->error();
        auto opened = LinkClient::open(GetParam() == Port::Tcp ? emulator->tcpDescription() : emulator->ptyPath(),
                                       fastOptions());
        ASSERT_TRUE(opened) << opened.error();
        client = std::move(opened).value();
    }

    LinkReply request(const std::string& text) { return client->request(text); }
    // The check is EXPECT rather than ASSERT, so a failed reply is still split into fields;
    // indexing past them with at() then throws and fails the test.
    std::vector<std::string> fields(const std::string& text) {
        LinkReply reply = request(text);
        EXPECT_TRUE(reply.ok()) << text << ": " << reply.code;
        return fieldsOf(reply.text);
    }
    // Field 5 of the "a/" status reply is the running count of signatures, as the restart and kill
    // tests compare it.
    long long total() { return std::stoll(fields("a/").at(5)); }
    void control(const std::string& line) { ASSERT_EQ(emulator->control(line), "OK") << line; }

    TempDir dir;
    std::unique_ptr<EmulatorProcess> emulator;
    std::unique_ptr<LinkClient> client;
};

TEST_P(EmulatorProgramTest, AnswersStatusAndSigns) {
    auto status = fields("a/");
    EXPECT_EQ(status.at(3), "QBX00000042");
    EXPECT_EQ(emulator->serial(), "QBX00000042");
    auto signature = fields("D/j1/a document\r\nwith / slashes\r\n");
    // The eight characters at offset 46 of field 3 carry the signature's number, written with
    // leading zeros. Field 5 is the SHA-1 of the text after "D/j1/", slashes included, so a slash
    // inside the document does not split it.
    EXPECT_EQ(signature.at(3).size(), 77u);
    EXPECT_EQ(signature.at(3).substr(46, 8), "00000001");
    EXPECT_EQ(signature.at(5), sha1Hex("a document\r\nwith / slashes\r\n"));
}

TEST_P(EmulatorProgramTest, SignsADocumentOfMegabytes) {
    std::string document;
    // About 3 MB of lines, each holding high bytes and the bytes 0x02 and 0x03, so the payload
    // crosses many reads and contains bytes that also appear in frame markup.
    for (int i = 0; document.size() < 3'000'000; ++i)
        document += "line " + std::to_string(i) + " \xC1\xC2\xC3 / \x02\x03\r\n";
    auto signature = fields("D//" + document);
    EXPECT_EQ(signature.at(5), sha1Hex(document));
    EXPECT_EQ(total(), 1);
}

TEST_P(EmulatorProgramTest, CountersSurviveARestartAndAKill) {
    for (int i = 0; i < 3; ++i) fields("D//doc " + std::to_string(i));
    EXPECT_EQ(emulator->stop(), 0);  // a clean end on SIGTERM
    start();
    EXPECT_EQ(total(), 3);
    fields("D//after the restart");
    emulator->kill();
    start();
    EXPECT_EQ(total(), 4);
    EXPECT_EQ(fields("C/").at(4), "4");
}

// "busy 2" makes the next two requests, a signature and a status, both answer the busy code. The
// third request then signs as number 1, so the refused one consumed no number.
TEST_P(EmulatorProgramTest, BusyAnswersFourteenAndChangesNothing) {
    control("busy 2");
    LinkReply busy = request("D//doc");
    EXPECT_TRUE(busy.ok());  // the link worked; the device said busy
    EXPECT_EQ(codeOf(busy.text), kBusy);
    EXPECT_EQ(codeOf(request("a/").text), kBusy);
    EXPECT_EQ(total(), 0);
    EXPECT_EQ(fields("D//doc").at(3).substr(46, 8), "00000001");
}

TEST_P(EmulatorProgramTest, NoAnswerTimesOutWithoutExecuting) {
    control("silent 3");  // the first sending and both retransmissions
    LinkReply reply = request("D//doc");
    EXPECT_EQ(reply.code, kLinkTimeout);
    EXPECT_EQ(total(), 0);
    control("silent 1");  // one lost request: the retransmission gets through
    EXPECT_TRUE(request("D//doc").ok());
    EXPECT_EQ(total(), 1);
}

// All three replies are damaged, but the device executed the request once. Asking "L/" returns the
// last job's ID and hash. Sending the same ID again returns that stored signature with field 8 set
// to "1", and the count does not rise.
TEST_P(EmulatorProgramTest, GarbledRepliesFailAfterRetriesButTheDocumentIsSignedOnce) {
    control("garble 3");
    LinkReply reply = request("D/job-9/doc");
    EXPECT_EQ(reply.code, kLinkGarbled);
    EXPECT_EQ(total(), 1);
    auto last = fields("L/");
    EXPECT_EQ(last.at(3), "job-9");
    EXPECT_EQ(last.at(4), sha1Hex("doc"));
    // Asked again with the same ID, the device answers the signature it made.
    auto again = fields("D/job-9/doc");
    EXPECT_EQ(again.at(8), "1");
    EXPECT_EQ(again.at(3), last.at(8));
    EXPECT_EQ(total(), 1);
}

TEST_P(EmulatorProgramTest, ADroppedLinkFailsRetryablyAndTheDocumentIsSignedOnce) {
    control("drop 3");
    LinkReply reply = request("D/job-3/doc");
    if (GetParam() == Port::Tcp) EXPECT_EQ(reply.code, kLinkDropped);
    // A serial line cannot drop: its reply stops halfway and reads as damaged.
    else
        EXPECT_EQ(reply.code, kLinkGarbled);
    EXPECT_EQ(total(), 1);
    EXPECT_EQ(fields("L/").at(3), "job-3");
}

// One lost reply and one damaged reply are both recovered by the retry. The numbers 1 and 2 show
// that each document was signed only once.
TEST_P(EmulatorProgramTest, ALostReplyIsSentAgainWithoutExecutingTheRequestTwice) {
    control("drop 1");
    auto first = fields("D//doc one");
    EXPECT_EQ(first.at(3).substr(46, 8), "00000001");
    control("garble 1");
    auto second = fields("D//doc two");
    EXPECT_EQ(second.at(3).substr(46, 8), "00000002");
    EXPECT_EQ(total(), 2);
}

TEST_P(EmulatorProgramTest, ARefusedDocumentIsNotSigned) {
    control("refuse");
    EXPECT_EQ(codeOf(request("D//doc").text), kDocumentRefused);
    EXPECT_EQ(total(), 0);
}

INSTANTIATE_TEST_SUITE_P(Ports, EmulatorProgramTest, ::testing::Values(Port::Tcp, Port::Pty),
                         [](const auto& port) { return port.param == Port::Tcp ? "Tcp" : "Pty"; });

// Power cut at random moments while documents are being signed: the device
// never loses a signature it answered, and never counts one twice.
TEST(EmulatorKill, AKillAtAnyMomentLosesNothingAcknowledged) {
    TempDir dir;
    // A fixed seed makes the kill delays the same on every run.
    std::mt19937 random(20241205);
    long long acknowledged = 0;
    for (int round = 0; round < 5; ++round) {
        EmulatorProcess emulator({dir / "device", false, true, "QBX00000042"});
        ASSERT_TRUE(emulator.start()) << emulator.error();
        auto client = std::move(LinkClient::open(emulator.tcpDescription(), fastOptions())).value();
        ASSERT_EQ(std::stoll(fieldsOf(client->request("a/").text).at(5)), acknowledged) << "round " << round;

        pid_t pid = emulator.pid();
        // The process is killed with SIGKILL 5 to 60 ms in, while the loop is still signing.
        int delayMs = std::uniform_int_distribution<int>(5, 60)(random);
        std::thread killer([pid, delayMs] {
            std::this_thread::sleep_for(std::chrono::milliseconds(delayMs));
            ::kill(pid, SIGKILL);
        });
        std::string unanswered;
        // Documents are signed until the kill makes one fail. Its ID is kept, because it may have
        // been signed without being answered.
        for (int i = 0;; ++i) {
            std::string id = "r" + std::to_string(round) + "-" + std::to_string(i);
            LinkReply reply = client->request("D/" + id + "/document " + id);
            if (!reply.ok()) {
                EXPECT_GE(reply.code, -8);
                EXPECT_LE(reply.code, -1);
                unanswered = id;
                break;
            }
            ++acknowledged;
            // Each answered signature must carry the next number, so no acknowledged one was
            // skipped or repeated.
            ASSERT_EQ(fieldsOf(reply.text).at(3).substr(46, 8), emulator::digits(acknowledged, 8));
        }
        killer.join();
        emulator.kill();

        ASSERT_TRUE(emulator.start()) << emulator.error();
        client = std::move(LinkClient::open(emulator.tcpDescription(), fastOptions())).value();
        auto last = fieldsOf(client->request("L/").text);
        long long total = std::stoll(last.at(5));
        // After the restart the count either equals the acknowledged ones or exceeds them by one:
        // the unanswered request, signed just before the kill.
        ASSERT_TRUE(total == acknowledged || total == acknowledged + 1) << total << " vs " << acknowledged;
        if (total == acknowledged + 1) {
            EXPECT_EQ(last.at(3), unanswered);  // signed just before the cut: recognisable by its ID
            ++acknowledged;
        }
        // Field 1 is the result code, the same "0" that the benchmark looks for as "/0/OK/".
        EXPECT_EQ(fieldsOf(client->request("C/").text).at(1), "0");
        emulator.stop();
    }
}

}  // namespace
}  // namespace quon::testing
