// Nothing is lost: QuonDriver runs as its own process while documents keep
// arriving, and is killed (SIGKILL) at random moments and started again; in
// the second test the device (the emulator program, over TCP) is killed
// instead. After every kill, every document handed over is either signed
// once, with its history entry, or still waiting in a source, the staging
// folder or the spool folder; at the end every one is signed exactly once.
//
// Each document carries its own token ("DOC-00017"), so it is found wherever
// it is: in the drop folders, the engine's folders, the device's signature
// files ("_a.txt", the document as signed) and the history copies.

#include <gtest/gtest.h>

#include <map>
#include <random>
#include <regex>
#include <thread>

#include "support/driver_install.h"
#include "support/emulator_process.h"
#include "support/temp_dir.h"

namespace quon::testing {
namespace {
namespace fs = std::filesystem;
using namespace std::chrono_literals;

constexpr int kDocuments = 45;

struct Whereabouts {
    int signedFiles = 0;  // signature files "_a.txt" holding the document
    int history = 0;      // history copies holding it
    int waiting = 0;      // sources, staging and spool files holding it
};

class NothingLost : public ::testing::Test {
protected:
    void SetUp() override {
        fs::create_directories(singles_);
        fs::create_directories(batches_);
        fs::create_directories(dir_ / "out");
        install_.writeSettings({{(singles_ / "*.txt").string(), batchFile_.string()},
                                {(dir_ / "out" / "singles.prn").string(), (dir_ / "out" / "batches.prn").string()},
                                "12"});
        const char* seed = std::getenv("QUON_E2E_SEED");
        seed_ = seed ? static_cast<unsigned>(std::stoul(seed)) : std::random_device{}();
        random_.seed(seed_);
    }

    std::chrono::milliseconds randomTime(int fromMs, int toMs) {
        return std::chrono::milliseconds(std::uniform_int_distribution<int>(fromMs, toMs)(random_));
    }

    std::string document() {
        char token[16];
        std::snprintf(token, sizeof token, "DOC-%05d", static_cast<int>(fed_.size()) + 1);
        fed_.push_back(token);
        return std::string("RECEIPT ") + token + "\r\nCoffee      2 x 2,50   5,00\r\nTOTAL                  5,00\r\n";
    }

    // One more single document, and a batch of three (form feeds between
    // them) when the batch source is free, until all have been handed over.
    void feed() {
        if (static_cast<int>(fed_.size()) < kDocuments) {
            const std::string text = document();
            dropFile(singles_ / (fed_.back() + ".txt"), text);
        }
        std::error_code ec;
        if (static_cast<int>(fed_.size()) + 3 <= kDocuments && !fs::exists(batchFile_, ec)) {
            std::string batch = document() + "\f";
            batch += document() + "\f";
            batch += document();
            dropFile(batchFile_, batch);
        }
    }

    // Keeps feeding, a document every 120 ms, until `moment` comes (looked
    // at every millisecond) or `limit` has passed.
    void feedUntil(const std::function<bool()>& moment, std::chrono::milliseconds limit) {
        const auto end = std::chrono::steady_clock::now() + limit;
        auto nextFeed = std::chrono::steady_clock::now();
        while (std::chrono::steady_clock::now() < end && !moment()) {
            if (std::chrono::steady_clock::now() >= nextFeed) {
                feed();
                nextFeed += 120ms;
            }
            std::this_thread::sleep_for(1ms);
        }
    }
    void feedFor(std::chrono::milliseconds span) {
        feedUntil([] { return false; }, span);
    }

    // The moments a kill comes: at a random time, a little after a job has
    // begun (its journal entry is there), or while a pick-up is half done
    // (its files are staged).
    enum class Moment { RandomTime, JobUnderWay, PickUpUnderWay };
    void feedUntil(Moment moment) {
        switch (moment) {
            case Moment::RandomTime: feedFor(randomTime(150, 1500)); break;
            case Moment::JobUnderWay:
                feedUntil([&] { return !filesIn(install_.drive() / "BBox" / "Jobs").empty(); }, 3s);
                std::this_thread::sleep_for(randomTime(0, 40));
                break;
            case Moment::PickUpUnderWay:
                feedUntil([&] { return !filesIn(install_.drive() / "BBox" / "Staging").empty(); }, 3s);
                break;
        }
    }

    std::map<std::string, Whereabouts> survey() const {
        std::map<std::string, Whereabouts> found;
        for (const auto& token : fed_) found[token];
        const std::regex tokenPattern("DOC-[0-9]{5}");
        auto count = [&](const std::vector<fs::path>& files, int Whereabouts::*where) {
            for (const auto& file : files) {
                const std::string text = readBytes(file);
                for (std::sregex_iterator it(text.begin(), text.end(), tokenPattern), end; it != end; ++it)
                    ++(found[it->str()].*where);
            }
        };
        std::vector<fs::path> signatures, history, waiting;
        for (const auto& f : filesIn(install_.signatureFiles()))
            if (f.filename().string().ends_with("_a.txt")) signatures.push_back(f);
        // A history copy, not its signature file ("B" + the copy's name; a
        // serial number may begin with "B" too).
        std::error_code ec;
        for (const auto& f : filesIn(install_.history()))
            if (!f.filename().string().starts_with("B") ||
                !fs::exists(f.parent_path() / f.filename().string().substr(1), ec))
                history.push_back(f);
        for (const auto& folder : {singles_, batches_, install_.drive() / "BBox" / "Staging", install_.spool()})
            for (const auto& f : filesIn(folder)) waiting.push_back(f);
        count(signatures, &Whereabouts::signedFiles);
        count(history, &Whereabouts::history);
        count(waiting, &Whereabouts::waiting);
        return found;
    }

    // The names in the engine's and the device's folders, and the driver's
    // log: what a failure needs to be understood.
    std::string state(DriverProcess& driver) const {
        std::string text;
        for (const auto& folder : {singles_, batches_, install_.drive() / "BBox" / "Staging", install_.spool(),
                                   install_.drive() / "BBox" / "Jobs", install_.history(), install_.signatureFiles()}) {
            text += folder.string() + ":";
            for (const auto& f : filesIn(folder)) text += " " + f.filename().string();
            text += "\n";
        }
        return text + "driver log:\n" + driver.log();
    }

    // With the driver not running: no document signed twice, none gone.
    void expectNoneLostNorSignedTwice(const std::string& when) const {
        for (const auto& [token, w] : survey()) {
            EXPECT_LE(w.signedFiles, 1) << token << " signed twice, " << when;
            EXPECT_LE(w.history, 1) << token << " twice in the history, " << when;
            EXPECT_TRUE(w.waiting > 0 || (w.signedFiles > 0 && w.history > 0))
                << token << " is gone: neither waiting nor signed with its history entry, " << when;
        }
    }

    // Lets a running driver finish every document handed over.
    bool drained() const {
        for (const auto& folder : {singles_, batches_, install_.drive() / "BBox" / "Staging", install_.spool(),
                                   install_.drive() / "BBox" / "Jobs"})
            if (!filesIn(folder).empty()) return false;
        return true;
    }

    void expectEverySignedOnce() const {
        ASSERT_EQ(static_cast<int>(fed_.size()), kDocuments);
        for (const auto& [token, w] : survey()) {
            EXPECT_EQ(w.signedFiles, 1) << token;
            EXPECT_EQ(w.history, 1) << token;
            EXPECT_EQ(w.waiting, 0) << token;
        }
        // The device signed nothing else either.
        int signatures = 0;
        for (const auto& f : filesIn(install_.signatureFiles()))
            signatures += f.filename().string().ends_with("_a.txt");
        EXPECT_EQ(signatures, kDocuments);
    }

    void drainAndCheck(DriverProcess& driver) {
        const bool done = waitFor(
            [&] {
                feed();
                return static_cast<int>(fed_.size()) == kDocuments && drained();
            },
            40s);
        driver.stop();
        EXPECT_TRUE(done) << "documents still waiting";
        expectEverySignedOnce();
        if (HasFailure()) ADD_FAILURE() << state(driver);
    }

    TempDir dir_;
    DriverInstall install_{dir_.path()};
    fs::path singles_ = dir_ / "pos" / "singles";
    fs::path batches_ = dir_ / "pos" / "batches";
    fs::path batchFile_ = batches_ / "batch.txt";
    std::vector<std::string> fed_;
    std::mt19937 random_;
    unsigned seed_ = 0;
};

TEST_F(NothingLost, TheDriverKilledAtRandomMomentsLosesNoDocumentAndSignsNoneTwice) {
    SCOPED_TRACE("QUON_E2E_SEED=" + std::to_string(seed_));
    // The device is the one the component hosts: it loses power with the driver.
    install_.writePortMap("com1 = emulated\n");
    for (int round = 1; round <= 18; ++round) {
        DriverProcess driver(install_);
        ASSERT_TRUE(driver.start());
        feedUntil(static_cast<Moment>(round % 3));
        driver.kill();
        expectNoneLostNorSignedTwice("after kill " + std::to_string(round));
        if (HasFailure()) {
            ADD_FAILURE() << state(driver);
            return;
        }
    }
    DriverProcess driver(install_);
    ASSERT_TRUE(driver.start());
    ASSERT_TRUE(driver.waitUntilOnLine()) << driver.log();
    drainAndCheck(driver);
}

TEST_F(NothingLost, TheDeviceKilledAtRandomMomentsLosesNoDocumentAndSignsNoneTwice) {
    SCOPED_TRACE("QUON_E2E_SEED=" + std::to_string(seed_));
    TempDir deviceFolder;
    EmulatorProcess device({deviceFolder.path(), /*pty=*/false, /*tcp=*/true, ""});
    ASSERT_TRUE(device.start()) << device.error();
    // Each start of the device gets a new port; the component reads the port
    // map at every call.
    auto mapToDevice = [&] { install_.writePortMap("com1 = " + device.tcpDescription() + " timeout=300 retries=1\n"); };
    mapToDevice();

    DriverProcess driver(install_);
    ASSERT_TRUE(driver.start());
    ASSERT_TRUE(driver.waitUntilOnLine()) << driver.log();
    for (int round = 1; round <= 12; ++round) {
        feedUntil(round % 2 ? Moment::JobUnderWay : Moment::RandomTime);
        device.kill();
        feedFor(randomTime(0, 600));
        ASSERT_TRUE(device.start()) << device.error();
        mapToDevice();
        ASSERT_TRUE(driver.running()) << "the driver ended, round " << round << ":\n" << driver.log();
    }
    drainAndCheck(driver);
}

}  // namespace
}  // namespace quon::testing
