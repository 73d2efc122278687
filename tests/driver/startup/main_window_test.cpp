// QuonDriver's start-up, activation, device search and leaving, with its real
// window on the offscreen platform, the real device component and its device,
// and the prompter scripted.
#include <gtest/gtest.h>

#include <atomic>

#include "common/device/box_settings.h"
#include "common/device/get_box.h"
#include "common/text_file.h"
#include "driver/engine/window/frm_print.h"
#include "driver/operations/signing_control.h"
#include "driver/params/frm_param.h"
#include "emulator/device_model.h"
#include "link/request_handler.h"
#include "support/driver_app.h"

namespace quon {
namespace {
namespace fs = std::filesystem;
using quon::testing::ScriptedPrompter;
using quon::testing::TempDir;

// The whole warning that TaxKeepingOffIsWarnedAboutAtAnOrdinaryStart compares against the
// prompter's text, including the \r\n between its two lines, so any change to the driver's wording
// or line break fails that test.
constexpr const char* kTaxKeepWarning =
    "Πρέπει να ορίσετε [Παράμετροι ΙΙ && επικοινωνία ΓΓΠΣ]>[Ενεργή τήρηση αρχείων]> Ενεργή\r\n"
    "Η αποστολή αρχείων απενεργοποιήθηκε!";
// The Param.ini read error. In these tests it is shown twice during one start and once more on
// each later activate().
constexpr const char* kParamError = "Λάθος στην ανάγνωση αρχείου Παραμέτρων";

// The device, answering busy to the status command "a/" while asked to.
class BusyAtStatus final : public link::IRequestHandler {
public:
    // The emulated device stays shared with the box. Requests reach it through this wrapper once
    // it is attached in its place.
    explicit BusyAtStatus(std::shared_ptr<emulator::DeviceModel> device) : device_(std::move(device)) {}
    std::string handle(const std::string& request) override {
        // rfind with position 0 is a prefix test. Only requests that begin with "a/" make the
        // device busy, and only while busy is set. Every other request passes through unchanged.
        if (busy && request.rfind("a/", 0) == 0) device_->busyFor(1);
        return device_->handle(request);
    }
    // Faults set on the device's wire still apply to requests that come through the wrapper.
    link::WireFaults* wireFaults() override { return device_->wireFaults(); }
    // An atomic flag, so the test can set it and handle() can read it without a lock.
    std::atomic<bool> busy{false};

private:
    std::shared_ptr<emulator::DeviceModel> device_;
};

class MainWindowTest : public quon::testing::DriverAppTest {
protected:
    // Stands in an updater script that touches updater.started in its own folder. A test can then
    // see whether the driver started it, without anything else running.
    MainWindowTest() {
        // The updater, as a program that says it was started.
        appDir_.write("quonUpdater", "#!/bin/sh\necho started > \"$(dirname \"$0\")/updater.started\"\n");
        // Without the execute bit the script could not run, and waiting for updater.started would
        // time out.
        fs::permissions(appDir_ / "quonUpdater", fs::perms::owner_all);
    }
};

TEST_F(MainWindowTest, AnOnLineStartFindsTheDeviceAndLivesInTheTray) {
    // Each line is a key followed directly by its value. For example, "IdTShop 7" is key IdT with
    // value "Shop 7", which gives the title "QuonDriver : Shop 7" checked below.
    param("com1\r\nIdTShop 7\r\nfin\r\nPrNLPT0\r\n");
    start("");
    EXPECT_TRUE(started_.runEventLoop);
    EXPECT_TRUE(prompter_.shown().empty()) << prompter_.texts().front();
    EXPECT_EQ(statBox(), "On-Line");
    EXPECT_EQ(window().StatDll()->text().toStdString(), "Παύση Εκτυπώσεων ");
    // The serial number read from the emulated device on com1. The driver must hold the same value
    // and write it to Serial.Num ending with \r\n.
    const std::string serial = BoxSerial(*box_, "com1");
    EXPECT_EQ(app_->controller()->state().SerialNumber_, serial);
    EXPECT_EQ(ReadWholeFile(currentDir_ / "Serial.Num"), serial + "\r\n");
    EXPECT_TRUE(window().trayIcon()->isVisible());
    EXPECT_TRUE(window().isVisible());
    EXPECT_EQ(app_->controller()->applicationTitle(), "QuonDriver : Shop 7");
    EXPECT_FALSE(enabled(MenuItem::SignOutOfOrder));
    // Polled because the updater is started apart from the driver and may create its file a little
    // later.
    EXPECT_TRUE(quon::testing::processEventsUntil([&] { return fs::exists(appDir_ / "updater.started"); }))
        << "the upload service is started when it does not answer";

    // Activation: caption, BoxFiles_, the document-type menu follows "Upr".
    param("com1\r\nIdTShop 7\r\nUpr1\r\n");
    EXPECT_FALSE(app_->controller()->activate());
    EXPECT_EQ(window().windowTitle().toStdString(), "Oδηγός ΕΑΦΔΣΣ: Shop 7");
    EXPECT_FALSE(app_->controller()->state().BoxFiles_.empty());
    EXPECT_TRUE(enabled(MenuItem::DocTypesManage));
}

// While the component's emulated device signs, the status window says that
// its signatures are no fiscal ones, below its stage, and its tray icon too.
TEST_F(MainWindowTest, TheStatusWindowSaysSoWhileTheEmulatedDeviceSigns) {
    fs::create_directories(currentDir_ / "in");
    // "fin" and "PrN" take whole paths as values, with no space after the key.
    param("com1\r\nfin" + (currentDir_ / "in" / "*.txt").string() + "\r\nPrN" + (currentDir_ / "out.prn").string() +
          "\r\n");
    start("-c");
    ASSERT_EQ(statBox(), "On-Line");
    // Signing must start before the status window is loaded and can be inspected.
    app_->signing()->StartSign_Click();
    FrmPrint& status = *app_->statusWindow();
    ASSERT_TRUE(status.loaded());
    // The height before any notice, kept so the growth caused by the notice can be measured.
    const int height = status.height();
    EXPECT_TRUE(status.DeviceNotice()->isHidden());

    currentDir_.write("in/doc.txt", "RECEIPT 1\r\nTOTAL 5,00\r\n");
    EXPECT_TRUE(quon::testing::processEventsUntil(
        [&] { return ReadWholeFile(currentDir_ / "out.prn").find("RECEIPT 1") != std::string::npos; }, 10000));
    EXPECT_FALSE(status.DeviceNotice()->isHidden());
    const std::string notice = status.DeviceNotice()->text().toStdString();
    EXPECT_NE(notice.find("εξομοιωμένη ΕΑΦΔΣΣ, όχι φορολογική σήμανση"), std::string::npos) << notice;
    EXPECT_GT(status.height(), height) << "the window grows by the notice";
    EXPECT_NE(status.trayIcon()->toolTip().toStdString().find(notice), std::string::npos);
    app_->signing()->EndSign_Click();
}

TEST_F(MainWindowTest, HiddenStartAsksNothing) {
    // This setting would prompt on an ordinary start. "-h" must skip the prompt but still read the
    // other settings.
    param2(false);  // would warn on an ordinary start
    // "SIN2" and "SiF27,64" give SignLinesMode 2 and SignFlag_ "27,64", as checked below.
    param("com1\r\nSIN2\r\nSiF27,64\r\n");
    start("-h");
    EXPECT_EQ(drv().SignLinesMode, 2) << "read as an activation would, though the window is never shown";
    EXPECT_EQ(drv().SignFlag_, "27,64");
    EXPECT_TRUE(prompter_.shown().empty());
    EXPECT_EQ(statBox(), "On-Line");
    EXPECT_FALSE(window().isVisible());
    EXPECT_TRUE(window().trayIcon()->isVisible());
    EXPECT_TRUE(app_->controller()->hideOnMinimize());
    EXPECT_FALSE(GetProp().sendTaxFiles);
    EXPECT_FALSE(fs::exists(currentDir_ / "Result")) << "a switch line runs no command";
}

TEST_F(MainWindowTest, TaxKeepingOffIsWarnedAboutAtAnOrdinaryStart) {
    param2(false);
    param("com1\r\n");
    start("");
    ASSERT_EQ(prompter_.texts(), std::vector<std::string>{kTaxKeepWarning});
    EXPECT_EQ(prompter_.shown()[0].icon, MsgIcon::Warning);
    EXPECT_FALSE(enabled(MenuItem::WebUpdate));
}

TEST_F(MainWindowTest, BusyAtStatusShowsBusyWithoutTrayIcon) {
    // The wrapper replaces the device on com1 before start. The first status request therefore
    // meets a busy device, so no serial is read and Serial.Num is never written.
    auto shim = std::make_shared<BusyAtStatus>(box_->emulatedDevice("com1"));
    box_->attachDevice("com1", shim);
    shim->busy = true;
    param("com1\r\n");
    start("-c");
    EXPECT_EQ(statBox(), "Απασχολημένο ..");
    EXPECT_FALSE(window().trayIcon()->isVisible());
    EXPECT_FALSE(fs::exists(currentDir_ / "Serial.Num"));
}

TEST_F(MainWindowTest, ASilentDeviceIsOffLineUntilASearchFindsIt) {
    auto device = box_->emulatedDevice("com1");
    // The device stays silent for the first 1000 requests it would otherwise answer, so start and
    // the first search both find it off line.
    device->wire().silentFor(1000);
    param("com1\r\nautostart\r\n");
    start("-c");  // the device is still greeted and asked, only not checked
    EXPECT_EQ(statBox(), "Off-Line");
    EXPECT_FALSE(enabled(MenuItem::SignOutOfOrder)) << "until a device search fails";
    EXPECT_FALSE(window().trayIcon()->isVisible());
    EXPECT_FALSE(window().action(MenuItem::StartSign)->isChecked()) << "no automatic signing off line";

    app_->controller()->searchDevice();
    EXPECT_EQ(statBox(), "Off-Line");
    EXPECT_TRUE(enabled(MenuItem::SignOutOfOrder));

    // Once the silence is cleared, the next search reaches the device and SignOutOfOrder is
    // disabled again.
    device->wire().clear();
    app_->controller()->searchDevice();
    EXPECT_EQ(statBox(), "On-Line");
    EXPECT_FALSE(enabled(MenuItem::SignOutOfOrder));
}

TEST_F(MainWindowTest, AMissingParamIniIsReportedAtStartAndEveryActivation) {
    // No param() call is made, so Param.ini does not exist.
    start("");
    EXPECT_EQ(prompter_.texts(), (std::vector<std::string>{kParamError, kParamError}));
    EXPECT_EQ(prompter_.shown()[0].icon, MsgIcon::Error);
    EXPECT_EQ(statBox(), "") << "the device is not searched";
    EXPECT_TRUE(app_->controller()->activate());
    EXPECT_EQ(prompter_.texts().size(), 3u);
}

TEST_F(MainWindowTest, ABadParamIniKeepsItsBoxAndLogsWhereAndWhy) {
    param("comcom1\r\nsup1\r\nSstxx\r\n");
    ::testing::internal::CaptureStderr();
    start("");
    const std::string log = ::testing::internal::GetCapturedStderr();
    EXPECT_EQ(prompter_.texts(), (std::vector<std::string>{kParamError, kParamError}));
    EXPECT_NE(log.find(std::string(kParamError) + ": "), std::string::npos) << log;
    EXPECT_NE(log.find("Param.ini, line 3, key \"Sst\": the value \"xx\" is not a number"), std::string::npos) << log;
}

TEST_F(MainWindowTest, ABrokenParamIniIsPutRightInTheParametersWindowWithoutARestart) {
    param("comcom1\r\nsupX\r\n");
    start("");
    FrmParam* params = nullptr;
    // The driver creates the parameters window itself, so it is found among the visible top-level
    // widgets by its object name.
    for (QWidget* top : QApplication::topLevelWidgets())
        if (top->objectName() == QLatin1String("FrmParam") && top->isVisible()) params = static_cast<FrmParam*>(top);
    ASSERT_NE(params, nullptr) << "the parameters window opens after a start-up that could not read Param.ini";
    EXPECT_FALSE(params->isModal()) << "the main window stays usable";
    EXPECT_EQ(statBox(), "") << "the device is not searched";

    // Saving rewrites the file whole, so "supX" becomes "sup0" on the third line. The main window
    // then searches for the device again without a restart.
    params->setOutPrnNet("LPT0");
    params->saveButton()->click();
    EXPECT_FALSE(params->isVisible());
    EXPECT_EQ(readLines(appDir_ / "Param.ini")->at(2), "sup0") << "what could not be read is written readable";
    EXPECT_TRUE(quon::testing::processEventsUntil([&] { return statBox() == "On-Line"; }))
        << "the save refreshes the main window's connection";
    EXPECT_EQ(drv().Port(), "com1");
}

TEST_F(MainWindowTest, BlankCharacterCodesAreNoReadError) {
    // Keys with empty values read as character code 0 with no error, unlike "Sstxx", which fails.
    param("comcom1\r\nSst\r\nSen\r\n");
    start("");
    EXPECT_TRUE(prompter_.texts().empty());
    EXPECT_EQ(app_->controller()->state().SignStCh_, 0);
    EXPECT_EQ(app_->controller()->state().SignEndCh_, 0);
}

TEST_F(MainWindowTest, AnEarlierInstanceMayEndThisOne) {
    // The test takes the instance lock first, so the driver's start finds an earlier instance.
    // Answering Cancel to its question keeps the event loop from running.
    InstanceLock earlier(QStringLiteral("QuonDriver"), QString::fromStdString((lockDir_ / "QuonDriver.lock").string()));
    ASSERT_FALSE(earlier.earlierInstanceRunning());
    param("com1\r\n");
    prompter_.answer(Answer::Cancel);
    start("");
    EXPECT_FALSE(started_.runEventLoop);
    ASSERT_EQ(prompter_.shown().size(), 1u);
    EXPECT_EQ(prompter_.shown()[0].text.rfind("O QuonDriver εκτελείται ήδη", 0), 0u);
}

TEST_F(MainWindowTest, LeavingClosesTheUploadServiceAndTheTrayIcon) {
    bool asked = false;
    // A listener registered under the updater's name answers, so the driver does not start the
    // script. Closing the window reaches the listener, which sets asked.
    PeerListener updater(
        "quonUpdater", [&](pid_t) { asked = true; }, space_);
    ASSERT_TRUE(updater.listening());
    param("com1\r\n");
    start("");
    EXPECT_FALSE(fs::exists(appDir_ / "updater.started")) << "it answers: not started again";
    window().close();
    EXPECT_TRUE(quon::testing::processEventsUntil([&] { return asked; }));
    EXPECT_FALSE(window().trayIcon()->isVisible());
}

TEST_F(MainWindowTest, TrayMessages) {
    param("comCOM2\r\n");
    // "-h" starts the window hidden, so the effect of 515 can be seen.
    start("-h");
    ASSERT_FALSE(window().isVisible());
    app_->controller()->trayMessage(516);
    EXPECT_EQ(window().action(MenuItem::TrayZPort)->text().toStdString(), "COM2");
    app_->controller()->trayMessage(515);
    EXPECT_TRUE(window().isVisible());
}

// Every "com" line sets the port by the port rule, an empty one too; a file
// without one leaves the port as it was.
TEST_F(MainWindowTest, EveryComLineSetsThePort) {
    // A bare "com" line gives the port "com". The readings below run in order, and each one starts
    // from the port the previous one left.
    param("com\r\n");
    start("-c");
    EXPECT_EQ(drv().Port(), "com");
    struct Reading {
        const char* file;
        const char* port;
    };
    // "com2" gives com2 and "comCOM2" gives COM2. "sup0" has no com line, so the earlier COM2
    // stays. With two com lines, "com1" is read last and wins.
    const Reading readings[] = {
        {"IdTShop\r\n", "com"},  // no line: kept, not made "comcom"
        {"com2\r\n", "com2"},   {"com\r\n", "com"},          {"comCOM2\r\n", "COM2"},
        {"sup0\r\n", "COM2"},   {"com\r\ncom1\r\n", "com1"},  // the later line wins
    };
    for (const Reading& r : readings) {
        param(r.file);
        EXPECT_FALSE(app_->controller()->activate()) << r.file;
        EXPECT_EQ(drv().Port(), r.port) << r.file;
    }
}

TEST(QuonDriverProgram, WithoutItsComponentItEndsAtOnce) {
    TempDir dir;
    // Only the program is copied, without its component library beside it.
    fs::copy_file(QUON_DRIVER_PROGRAM, dir / "QuonDriver");
    // DISPLAY and WAYLAND_DISPLAY are unset so that no display is used. stderr goes to err.txt,
    // where the component's version error is expected.
    const std::string command = "cd '" + dir.path().string() +
                                "' && env -u DISPLAY -u WAYLAND_DISPLAY ./QuonDriver 2> err.txt";
    const int status = std::system(command.c_str());
    EXPECT_NE(status, 0);
    EXPECT_NE(ReadWholeFile(dir / "err.txt").find("Λάθος / ασύμβατη έκδοση Quondll_webUpdate.dll"), std::string::npos);
}

}  // namespace
}  // namespace quon
