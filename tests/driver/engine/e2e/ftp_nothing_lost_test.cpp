// FTP documents are signed exactly once and every one is answered: the
// installed QuonDriver polls an FTP source (FTP1: signed at once) while a
// point-of-sale program hands documents over one at a time on a real FTP
// server on loopback. In the first test the driver is killed (SIGKILL) at
// random moments and started again: right after a document reaches the
// server, while it is being signed, right after its answer reaches the
// server, or at any time. In the second the server stalls mid-transfer or
// is down for a while, and documents dropped into a local source meanwhile
// must still be signed: the engine never hangs on its FTP source. In the
// third the driver is closed in the middle of a transfer.
//
// As a point-of-sale program does, the test waits until the remote document
// is gone and its answer (invoice.Out) has come: the driver deletes a
// document before it answers it, so that a program may write its next
// document under the same name as soon as it reads the answer. Each document carries its
// own token ("DOC-00017"): the device's signature files ("_a.txt" the
// document as signed, "_b.txt" beside it its signature) tell which signature
// it got, and the answer must carry that very signature.

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <random>
#include <regex>
#include <set>
#include <thread>

#include "common/text_file.h"
#include "support/driver_install.h"
#include "support/ftp_server.h"
#include "support/temp_dir.h"

namespace quon::testing {
namespace {
namespace fs = std::filesystem;
using namespace std::chrono_literals;

constexpr std::size_t kSignatureLength = 77;
// Long enough for a driver started again to come up and finish a document,
// or for a driver past a stalled transfer to sign a local one.
constexpr auto kDocumentWait = 30s;
// The driver's stall timeout in the second test, and how long a local
// document may wait behind the stalled FTP source: several stalls, and less
// than the 30 s a driver without the shorter timeout would hang on one.
constexpr const char* kStallSeconds = "2";
constexpr auto kLocalWait = 20s;

class FtpNothingLost : public ::testing::Test {
protected:
    void SetUp() override {
        fs::create_directories(served_.path() / "in");
        fs::create_directories(singles_);
        fs::create_directories(dir_ / "out");
        // The device is the one the component hosts: it loses power with the driver.
        install_.writePortMap("com1 = emulated\n");
        const char* seed = std::getenv("QUON_E2E_SEED");
        seed_ = seed ? static_cast<unsigned>(std::stoul(seed)) : std::random_device{}();
        random_.seed(seed_);
    }

    // The FTP source, polled at every pick-up tick; with `localSource`, a
    // drop folder before it.
    void writeSettings(bool localSource) const {
        const FtpAccount account = server_.account();
        DriverParams params;
        if (localSource) {
            params.sources.push_back((singles_ / "*.txt").string());
            params.outputs.push_back((dir_ / "out" / "singles.prn").string());
        }
        params.sources.push_back("FTP:" + account.server + "|" + account.user + "|" + account.password +
                                 "|in|invoice.txt|" + (install_.work() / "invoice.txt").string());
        params.outputs.push_back((dir_ / "out" / "ftp.prn").string());
        params.ftpUse = true;
        params.ftpInterval = 0;
        install_.writeSettings(params);
    }

    std::chrono::milliseconds randomTime(int fromMs, int toMs) {
        return std::chrono::milliseconds(std::uniform_int_distribution<int>(fromMs, toMs)(random_));
    }

    fs::path remote(const std::string& name) const { return served_.path() / "in" / name; }
    bool remoteDocumentThere() const {
        std::error_code ec;
        return fs::exists(remote("invoice.txt"), ec);
    }
    std::string remoteAnswer() const {
        auto text = readFile(remote("invoice.Out"));
        return text ? *text : std::string();
    }

    std::string document() {
        char token[16];
        std::snprintf(token, sizeof token, "DOC-%05d", static_cast<int>(fed_.size()) + 1);
        fed_.push_back(token);
        return std::string("INVOICE ") + token + "\r\nCoffee      2 x 2,50   5,00\r\nTOTAL                  5,00\r\n";
    }
    // The next FTP document, written beside the served folder and renamed
    // into it: the driver never sees half of it.
    void handOver() {
        const std::string text = document();
        lastHandedOver_ = fed_.back();
        ftpTokens_.insert(lastHandedOver_);
        const fs::path staged = served_.path() / ".pos-invoice.txt";
        ASSERT_TRUE(writeFile(staged, text).ok());
        fs::rename(staged, remote("invoice.txt"));
    }
    // A document dropped into the local source; its token.
    std::string dropLocally() {
        const std::string text = document();
        dropFile(singles_ / (fed_.back() + ".txt"), text);
        return fed_.back();
    }

    // Waits, looking every millisecond, until `moment` comes or `limit` has passed.
    static bool waitForMoment(const std::function<bool()>& moment, std::chrono::milliseconds limit) {
        const auto end = std::chrono::steady_clock::now() + limit;
        while (!moment()) {
            if (std::chrono::steady_clock::now() >= end) return false;
            std::this_thread::sleep_for(1ms);
        }
        return true;
    }

    struct Signed {
        int count = 0;          // "_a.txt" files holding the document
        std::string signature;  // from the "_b.txt" beside one of them
    };
    std::map<std::string, Signed> signatures() const {
        std::map<std::string, Signed> found;
        const std::regex tokenPattern("DOC-[0-9]{5}");
        for (const auto& file : filesIn(install_.signatureFiles())) {
            std::string name = file.filename().string();
            if (!name.ends_with("_a.txt")) continue;
            const std::string text = readBytes(file);
            name.replace(name.size() - 6, 6, "_b.txt");
            const std::string line = readBytes(file.parent_path() / name);
            for (std::sregex_iterator it(text.begin(), text.end(), tokenPattern), end; it != end; ++it) {
                Signed& s = found[it->str()];
                ++s.count;
                s.signature = line.substr(0, line.find("\r\n"));
            }
        }
        return found;
    }
    bool isSigned(const std::string& token) const { return signatures().contains(token); }

    int historyCopiesHolding(const std::string& token) const {
        int count = 0;
        // A history copy, not its signature file ("B" + the copy's name; a
        // serial number may begin with "B" too).
        std::error_code ec;
        for (const auto& file : filesIn(install_.history())) {
            const std::string name = file.filename().string();
            if (name.starts_with("B") && fs::exists(file.parent_path() / name.substr(1), ec)) continue;
            if (readBytes(file).find(token) != std::string::npos) ++count;
        }
        return count;
    }

    void expectNoneSignedTwice(const std::string& when) const {
        for (const auto& [token, s] : signatures()) EXPECT_LE(s.count, 1) << token << " signed twice, " << when;
    }

    // Waits until the FTP document handed over last is gone from the server
    // and its answer is there whole (three lines, not the previous
    // document's), and reads it, as a point-of-sale program does. False
    // (with the reason) when either does not come.
    bool awaitAnswer(DriverProcess& driver) {
        const std::string& token = lastHandedOver_;
        if (!waitForMoment([&] { return !remoteDocumentThere(); }, kDocumentWait)) {
            ADD_FAILURE() << token << " still on the server\n" << state(driver);
            return false;
        }
        std::string answer;
        const auto answered = [&] {
            answer = remoteAnswer();
            return answer != lastAnswer_ && answer.ends_with("\r\n") &&
                   std::count(answer.begin(), answer.end(), '\n') >= 3;
        };
        if (!waitForMoment(answered, kDocumentWait)) {
            ADD_FAILURE() << token << " gone from the server but never answered\n" << state(driver);
            return false;
        }
        answers_[token] = lastAnswer_ = answer;
        return true;
    }

    // What a failure needs to be understood.
    std::string state(DriverProcess& driver) const {
        std::string text;
        for (const auto& folder :
             {served_.path() / "in", install_.work(), singles_, install_.spool(), install_.drive() / "BBox" / "FtpJobs",
              install_.history(), install_.signatureFiles()}) {
            text += folder.string() + ":";
            for (const auto& f : filesIn(folder)) text += " " + f.filename().string();
            text += "\n";
        }
        for (const auto& [token, answer] : answers_) text += token + " answered: " + answer + "\n";
        return text + "driver log:\n" + driver.log();
    }

    // Every document signed once, with its history copy; every FTP document
    // answered with its own signature; nothing on the server but answers.
    void expectEverySignedOnceAndAnswered() const {
        const auto found = signatures();
        for (const std::string& token : fed_) {
            SCOPED_TRACE(token);
            const auto s = found.find(token);
            ASSERT_NE(s, found.end()) << "never signed";
            EXPECT_EQ(s->second.count, 1);
            EXPECT_EQ(historyCopiesHolding(token), 1);
            EXPECT_EQ(s->second.signature.size(), kSignatureLength);
            if (!ftpTokens_.contains(token)) continue;
            const auto answer = answers_.find(token);
            ASSERT_NE(answer, answers_.end()) << "never answered";
            ASSERT_TRUE(answer->second.starts_with(" 0 \r\n")) << answer->second;
            EXPECT_EQ(answer->second.substr(5, answer->second.find("\r\n", 5) - 5), s->second.signature);
        }
        int signedFiles = 0;
        for (const auto& f : filesIn(install_.signatureFiles()))
            signedFiles += f.filename().string().ends_with("_a.txt");
        EXPECT_EQ(signedFiles, static_cast<int>(fed_.size())) << "the device signed something else too";
        std::vector<std::string> left;
        for (fs::recursive_directory_iterator it(served_.path()), end; it != end; ++it)
            if (it->is_regular_file()) left.push_back(fs::relative(it->path(), served_.path()).string());
        std::sort(left.begin(), left.end());
        EXPECT_EQ(left, (std::vector<std::string>{"in/Result", "in/invoice.Out"}));
    }

    TempDir dir_;
    DriverInstall install_{dir_.path()};
    fs::path singles_ = dir_ / "pos" / "singles";
    TempDir served_;
    FtpServer server_{served_.path()};
    std::vector<std::string> fed_;
    std::set<std::string> ftpTokens_;
    std::string lastHandedOver_;
    std::map<std::string, std::string> answers_;  // token: the answer read once the document was gone
    std::string lastAnswer_;                      // the answer read last
    std::mt19937 random_;
    unsigned seed_ = 0;
};

TEST_F(FtpNothingLost, TheDriverKilledAtRandomMomentsSignsEachFtpDocumentOnceAndAnswersIt) {
    SCOPED_TRACE("QUON_E2E_SEED=" + std::to_string(seed_));
    writeSettings(false);
    auto driver = std::make_unique<DriverProcess>(install_);
    ASSERT_TRUE(driver->start());
    ASSERT_TRUE(driver->waitUntilOnLine()) << driver->log();

    // The moments a kill comes while a document is on its way, in turn (one
    // document in five meets none), each at a random time of its own.
    enum class Moment { None, DocumentArrived, Signing, AnswerArrived, RandomTime, Count };
    std::string answerBefore;
    int kills = 0;
    for (int i = 0; i < 20; ++i) {
        handOver();
        const Moment moment = static_cast<Moment>(i % static_cast<int>(Moment::Count));
        switch (moment) {
            case Moment::None:
            case Moment::Count: break;
            case Moment::DocumentArrived: std::this_thread::sleep_for(randomTime(0, 300)); break;
            case Moment::RandomTime: std::this_thread::sleep_for(randomTime(0, 1500)); break;
            case Moment::Signing:
                // The document's record is written just before it goes to the device.
                waitForMoment([&] { return !filesIn(install_.drive() / "BBox" / "FtpJobs").empty(); }, 5s);
                std::this_thread::sleep_for(randomTime(0, 60));
                break;
            case Moment::AnswerArrived:
                waitForMoment(
                    [&] {
                        const std::string answer = remoteAnswer();
                        return !answer.empty() && answer != answerBefore;
                    },
                    5s);
                break;
        }
        if (moment != Moment::None) {
            ASSERT_TRUE(driver->running()) << "the driver ended by itself:\n" << driver->log();
            driver->kill();
            ++kills;
            expectNoneSignedTwice("after kill " + std::to_string(kills) + ", " + lastHandedOver_);
            driver = std::make_unique<DriverProcess>(install_);
            ASSERT_TRUE(driver->start());
        }
        if (HasFailure() || !awaitAnswer(*driver)) {
            if (HasFailure()) ADD_FAILURE() << state(*driver);
            return;
        }
        answerBefore = answers_[lastHandedOver_];
    }
    driver->stop();
    expectEverySignedOnceAndAnswered();
    if (HasFailure()) ADD_FAILURE() << "kills: " << kills << "\n" << state(*driver);
}

TEST_F(FtpNothingLost, AServerThatStallsOrGoesDownHoldsUpNeitherTheDriverNorItsDocuments) {
    SCOPED_TRACE("QUON_E2E_SEED=" + std::to_string(seed_));
    writeSettings(true);
    DriverProcess driver(install_);
    driver.addEnvironment(std::string("QUON_FTP_STALL_SECONDS=") + kStallSeconds);
    ASSERT_TRUE(driver.start());
    ASSERT_TRUE(driver.waitUntilOnLine()) << driver.log();

    // In turn, at a random point of an FTP document's exchange, the server
    // starts to send only a few bytes of every download and then nothing, or
    // it goes down. A document dropped locally then is signed while that
    // lasts: the engine's polls end after the stall timeout and the local
    // jobs run in between.
    enum class Trouble { None, Stall, Down, Count };
    FtpServerOptions stalling;
    stalling.stallAfterBytes = 16;  // less than any document
    for (int i = 0; i < 12; ++i) {
        handOver();
        const Trouble trouble = static_cast<Trouble>(i % static_cast<int>(Trouble::Count));
        if (trouble != Trouble::None) {
            std::this_thread::sleep_for(randomTime(0, 400));
            if (trouble == Trouble::Stall) server_.restart(stalling);
            else
                server_.stop();
            const std::string local = dropLocally();
            if (!waitForMoment([&] { return isSigned(local); }, kLocalWait)) {
                ADD_FAILURE() << local << " dropped locally is not signed while the server "
                              << (trouble == Trouble::Stall ? "stalls" : "is down") << "\n"
                              << state(driver);
                return;
            }
            std::this_thread::sleep_for(randomTime(0, 1500));
            server_.restart({});
        }
        ASSERT_TRUE(driver.running()) << driver.log();
        if (!awaitAnswer(driver)) return;
    }
    driver.stop();
    expectEverySignedOnceAndAnswered();
    if (HasFailure()) ADD_FAILURE() << state(driver);
}

// Closed while a fetch is in flight (the server sends a few bytes of the
// document and then nothing), the driver ends by itself at once, the
// transfer cut short; the next run signs the document once and answers it.
TEST_F(FtpNothingLost, TheDriverClosedMidTransferEndsAtOnceAndItsNextRunSignsTheDocumentOnce) {
    writeSettings(false);
    FtpServerOptions stalling;
    stalling.stallAfterBytes = 16;  // less than any document
    server_.restart(stalling);
    auto driver = std::make_unique<DriverProcess>(install_);
    ASSERT_TRUE(driver->start());
    ASSERT_TRUE(driver->waitUntilOnLine()) << driver->log();
    handOver();
    // The fetch is in flight while the client's temporary file is there.
    const auto fetching = [&] {
        for (const fs::path& file : filesIn(install_.work())) {
            const std::string name = file.filename().string();
            if (name.starts_with("..invoice.txt.ftp.") && name.ends_with(".part")) return true;
        }
        return false;
    };
    ASSERT_TRUE(waitForMoment(fetching, kDocumentWait)) << state(*driver);
    EXPECT_TRUE(driver->stop()) << "killed after waiting for its end\n" << state(*driver);
    EXPECT_FALSE(isSigned(lastHandedOver_));
    EXPECT_TRUE(remoteDocumentThere());

    server_.restart({});
    driver = std::make_unique<DriverProcess>(install_);
    ASSERT_TRUE(driver->start());
    if (!awaitAnswer(*driver)) return;
    driver->stop();
    expectEverySignedOnceAndAnswered();
    if (HasFailure()) ADD_FAILURE() << state(*driver);
}

}  // namespace
}  // namespace quon::testing
