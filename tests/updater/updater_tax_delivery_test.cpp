// quonUpdater as its own process against a tax server on loopback: a device
// whose tax files are kept is served without any manual step, and two
// updaters on one program folder (a desktop session and a service) send each
// Z once.
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "common/settings/svr_record.h"
#include "common/text_file.h"
#include "common/wildcard.h"
#include "component/box_fixture.h"
#include "component/component_folder.h"
#include "component/web_update_box.h"
#include "support/child_process.h"
#include "support/private_runtime_dir.h"
#include "support/qt_app.h"
#include "support/scripted_prompter.h"
#include "support/temp_dir.h"

namespace quon {
namespace {
namespace fs = std::filesystem;
using quon::testing::ChildProcess;
using quon::testing::PrivateRuntimeDir;
using quon::testing::processEventsUntil;
using quon::testing::ScriptedPrompter;
using quon::testing::TempDir;

class UpdaterDelivers : public ::testing::Test {
protected:
    UpdaterDelivers() {
        quon::testing::qtApp();
        // The program folder as installed, the device emulated; the driver's
        // component keeps the tax files as Param2.ini below tells it to.
        fs::copy_file(QUON_UPDATER_PROGRAM, app_.path() / "quonUpdater");
        fs::copy_file(QUON_COMPONENT_LIBRARY, app_.path() / "libquondll_webupdate.so");
        app_.write("quonports.ini", "* = emulated timeout=200 retries=0\r\n");
        box_ = std::make_unique<component::WebUpdateBox>(app_.path(), prompter_);
        box_->createTaxFiles(true);
        box_->sendTaxFiles(true);
        box_->sFieldDelimiter("/");
    }

    // A day of one signed document, closed by its Z.
    void signAndCloseADay() {
        const std::string day = std::to_string(++days_);
        const fs::path doc = docs_.write("doc" + day + ".txt", "day " + day + "\r\n173/1/0/0/0/0/0.24/0/0/0/1.24\r\n");
        ASSERT_EQ(component::testing::signFile(*box_, "com1", doc).err, 0);
        std::int16_t err = 0;
        std::string reply;
        box_->MakeZReport("com1", err, reply, true, "");
        ASSERT_EQ(err, 0) << reply;
    }
    std::string serial() { return component::testing::statusField(*box_, "com1", 3); }

    // The tax server, and the settings of a shop that sends to it.
    void serveFrom(const std::string& boxSN, std::vector<std::string> options) {
        std::vector<std::string> args{"python3", QUON_TAX_RECEIVER, "--folder", received_.path().string(), "--answer",
                                      "20"};
        args.insert(args.end(), options.begin(), options.end());
        receiver_ = std::make_unique<ChildProcess>(args);
        const auto port = receiver_->readLine();
        ASSERT_TRUE(port && port->rfind("port ", 0) == 0);
        app_.write("Param2.ini", "[taxEKeep]=True\r\n[taxConnect]=True\r\n[webServer]=http://127.0.0.1:" +
                                     port->substr(5) + "/tax\r\n[delimiter]=/\r\n");
        app_.write("Param3.ini", "[autoStart]=True\r\n[verbose]=False\r\n[supresserror]=True\r\n[boxSN]=" + boxSN +
                                     "\r\n[svrlt]=0\r\n");
    }
    std::vector<std::string> receivedKeys() const {
        return splitLines(ReadWholeFile(received_.path() / "received.txt"));
    }
    std::vector<std::string> repeats() const { return splitLines(ReadWholeFile(received_.path() / "duplicates.txt")); }
    int requests() const {
        int n = 0;
        while (fs::exists(received_.path() / std::to_string(n + 1))) ++n;
        return n;
    }
    std::unique_ptr<ChildProcess> startUpdater() {
        return std::make_unique<ChildProcess>(std::vector<std::string>{(app_.path() / "quonUpdater").string()});
    }

    PrivateRuntimeDir runtime_;
    TempDir app_, docs_, received_;
    ScriptedPrompter prompter_;
    std::unique_ptr<component::WebUpdateBox> box_;
    std::unique_ptr<ChildProcess> receiver_;
    int days_ = 0;
};

TEST_F(UpdaterDelivers, ADeviceWhoseFilesAreKeptIsServedWithoutAManualStep) {
    signAndCloseADay();
    const fs::path record = svrRecordPath(app_.path(), serial());
    EXPECT_EQ(readSvrRecord(record, -1), (SvrRecord{kNeverContacted, 60})) << "made as the files were kept";

    // Listed as a hand edit left it, with a blank after the number.
    serveFrom(serial() + " ", {});
    auto updater = startUpdater();
    ASSERT_TRUE(processEventsUntil([&] { return receivedKeys().size() == 1; }, 40'000))
        << "the updater never sent the day's files";
    EXPECT_EQ(listFiles(received_.path() / "1", "*_c.txt").size(), 1u);
    EXPECT_EQ(listFiles(received_.path() / "1", "*_e.txt").size(), 1u);
    EXPECT_TRUE(processEventsUntil([&] { return readSvrRecord(record, -1).interval == 20; }, 10'000))
        << "the record holds the server's interval";
}

TEST_F(UpdaterDelivers, TwoUpdatersOnOneProgramFolderSendEachZOnce) {
    for (int day = 0; day < 3; ++day) signAndCloseADay();
    // A slow server: one updater's round is still going when the other's begins.
    serveFrom(serial(), {"--delay", "2"});
    auto first = startUpdater();
    auto second = startUpdater();
    ASSERT_TRUE(processEventsUntil([&] { return receivedKeys().size() == 3; }, 60'000))
        << "the three Zs did not all arrive";
    // Both rounds over: the server hears nothing for longer than a round
    // and the wait for the other's lock.
    const auto quietFor = [&](int milliseconds) {
        const int before = requests();
        processEventsUntil([] { return false; }, milliseconds);
        return requests() == before;
    };
    for (int tries = 0; tries < 5 && !quietFor(12'000); ++tries) {
    }
    EXPECT_EQ(receivedKeys().size(), 3u);
    EXPECT_TRUE(repeats().empty()) << "a Z was sent twice: " << repeats().front();
    EXPECT_EQ(splitLines(ReadWholeFile(app_.path() / "Uploads" / (component::fileNameOf(serial()) + ".sent"))).size(),
              3u);
}

}  // namespace
}  // namespace quon
