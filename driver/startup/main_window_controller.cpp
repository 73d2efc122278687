/*
 * Runs the main window's start-up, activation, device search, tray and menu logic against
 * interfaces only. Messages go through the prompter, every visible change goes through the view,
 * and device commands go through the box that d_.box() returns at each call, which may be none.
 * Start-up reads Param.ini twice, checks the device, greets it and takes the serial number. It
 * then either leaves the window in the tray or stops with the window open. The driver state and
 * the title live here and are handed out through state() and applicationTitle(); activate rereads
 * the parameters and redoes the caption and the minimise box.
 */
#include "driver/startup/main_window_controller.h"

#include "common/codec.h"
#include "common/device/box_folders.h"
#include "common/device/box_settings.h"
#include "common/device/result_codes.h"
#include "common/log.h"
#include "common/number_text.h"
#include "common/settings/cls_prop.h"
#include "common/settings/param_file.h"
#include "common/settings/window_options.h"
#include "common/text_file.h"
#include "driver/config/startup_texts.h"

namespace quon {

namespace {
// Tray mouse messages that trayMessage answers; any other value is ignored there.
constexpr int kTrayDoubleClick = 515;
constexpr int kTrayRightButton = 516;
constexpr const char* kSerialFile = "Serial.Num";

// Text up to the first ';', or the whole text when there is none: "a;b;c" gives "a".
std::string firstListItem(const std::string& list) { return list.substr(0, list.find(';')); }

// Removes every occurrence. The search goes on from where the cut was made, so back-to-back
// occurrences go too: "x$/$/y" less "$/" gives "xy".
std::string removeAll(std::string text, const std::string& what) {
    for (std::size_t at = text.find(what); at != std::string::npos; at = text.find(what, at))
        text.erase(at, what.size());
    return text;
}
}  // namespace

MainWindowController::MainWindowController(MainWindowDeps deps, StartupFlags& flags)
    : d_(std::move(deps)), flags_(flags) {}

// Every box carries appTitle_, which startUp and activate extend with the device id, so messages
// name the device once it is known.
void MainWindowController::error(const std::string& text) { d_.prompter.message({text, MsgIcon::Error, appTitle_}); }

void MainWindowController::paramReadFailed(const Status& read) {
    // The box keeps its one line; where and why go to the log.
    logError(std::string(texts::kParamReadError) + ": " + read.error());
    error(texts::kParamReadError);
}

void MainWindowController::warning(const std::string& text) {
    d_.prompter.message({text, MsgIcon::Warning, appTitle_});
}

// Keeps the text in the state as well as in the view, so the state tells what the box shows even
// while the window is hidden.
void MainWindowController::setStatBox(const std::string& utf8) {
    state_.StatBox = utf8;
    d_.view.setStatBox(utf8);
}

void MainWindowController::setStatDll(const std::string& utf8) {
    state_.StatDll = utf8;
    d_.view.setStatDll(utf8);
}

// The command goes out converted from UTF-8 to Windows-1253. With no component the code is
// kNoComponent, so the call returns false, the caller sees that code, and the reply stays empty.
bool MainWindowController::send(const std::string& command, bool suppress, std::string* reply, std::int16_t* err) {
    std::int16_t code = 0;
    std::string answer;
    if (IBox* box = d_.box()) {
        box->SendCommand_(state_.Port(), utf8ToWin1253(command), code, answer, suppress, "");
    } else {
        code = kNoComponent;  // no component: the call fails as the caller's error
    }
    if (reply) *reply = answer;
    if (err) *err = code;
    return code == 0;
}

// The serial number is the reply's field 3 as replyField counts it. The write's result is ignored,
// so a file that cannot be written still leaves the number in the state.
void MainWindowController::tookSerialNumber(const std::string& reply) {
    state_.SerialNumber_ = replyField(reply, 3);
    // Other programs of the system read the serial number from here.
    (void)writeFile(d_.currentFolder / kSerialFile, state_.SerialNumber_ + std::string(kCrLf));
}

// Works on a copy of the properties and puts it back at the end, and each rule only turns sending
// off. Without tax files, sending goes off with a warning. With sending on but either server blank
// after trimming, it goes off with another warning. A blank web server alone turns it off
// silently. Warnings are held back when a command was given.
void MainWindowController::checkTaxSettings() {
    clsProp prop = GetProp();
    const std::string joined = std::string("\r\n");
    if (!prop.createTaxFiles) {
        if (!flags_.CommandGiven) warning(std::string(texts::kTaxKeepOffLine1) + joined + texts::kTaxSendingOff);
        prop.sendTaxFiles = false;
        d_.view.setMenuEnabled(MenuItem::WebUpdate, false);
    }
    if (prop.sendTaxFiles && (trim(prop.webServer).empty() || trim(prop.QRServer).empty())) {
        if (!flags_.CommandGiven) warning(std::string(texts::kTaxServerMissing1) + joined + texts::kTaxSendingOff);
        prop.sendTaxFiles = false;
        d_.view.setMenuEnabled(MenuItem::WebUpdate, false);
    }
    if (trim(prop.webServer).empty()) {
        prop.sendTaxFiles = false;
        d_.view.setMenuEnabled(MenuItem::WebUpdate, false);
    }
    if (!prop.createTaxFiles) d_.view.setMenuEnabled(MenuItem::DocumentRecords, false);
    SetProp(std::move(prop));  // in memory only: nothing is saved
}

// The steps run in order: the tax check, then the command-line return, so a command run gets the
// check and nothing after it.
MainWindowController::StartupEnd MainWindowController::startUp() {
    checkTaxSettings();
    if (!flags_.CommandLine.empty()) return StartupEnd::CommandMode;

    const auto paramFile = d_.appFolder / kParamFileName;
    // A failed first read is reported but does not stop start-up: the title gets no id, the
    // earlier-instance question is skipped, and the second read decides.
    if (Status read = readParamsInto(state_, paramFile, ParamScope::FirstRead); !read.ok()) {
        paramReadFailed(read);
    } else {
        appTitle_ += " : " + win1253ToUtf8(state_.IdTxt_);
        if (d_.instance.earlierInstanceRunning()) {
            Question q{std::string(texts::kEarlierInstance1) + "\r" + texts::kEarlierInstance2 + "\r\r" +
                           texts::kEarlierInstance3,
                       MsgIcon::Warning, appTitle_, Answer::Cancel};
            // Only a Cancel answer quits; any other answer goes on with start-up beside the
            // earlier instance.
            if (d_.prompter.question(q) == Answer::Cancel) return StartupEnd::Quit;
        }
    }

    // The signature browser points at the first box-files entry with every "$/" taken out:
    // "$/sig;$/old" gives "sig".
    if (IBox* box = d_.box())
        d_.view.pointSignatureBrowser(removeAll(firstListItem(boxFoldersOf(box, d_.currentFolder).boxFiles), "$/"));

    if (Status read = readParamsInto(state_, paramFile, ParamScope::SecondRead); !read.ok()) {
        // The parameters window is where a broken Param.ini is put right.
        paramReadFailed(read);
        if (d_.openParameters) d_.openParameters();
        // Stopped leaves the main window open, with the parameters window opened from it.
        return StartupEnd::Stopped;
    }

    setStatBox(texts::kSearchingDevice);
    setStatDll(texts::kPrintingPaused);
    d_.view.setMenuEnabled(MenuItem::SignOutOfOrder, false);
    d_.view.repaint();

    if (!flags_.SkipBoxCheck) {
        // Starts as kNoComponent, so a missing component fails the check just as a device error
        // does.
        std::int16_t err = kNoComponent;
        std::string reply;
        if (IBox* box = d_.box()) {
            // The tax properties are copied into the component before the check runs.
            CopyTaxProperties(*box, GetProp());
            box->CheckBoxSystem(state_.Port(), err, reply, true, "");
        }
        if (err != 0) {
            warning(std::string(texts::kCheckFailed) + "\r" + texts::kErrorWord + std::to_string(err) + "\r" +
                    win1253ToUtf8(reply));
            d_.view.setMenuEnabled(MenuItem::SignOutOfOrder, true);
            return StartupEnd::Stopped;
        }
    }

    // The first greeting's result is ignored; only the second decides whether the device answered.
    send(texts::kGreeting1, false);
    bool lastOk = send(texts::kGreeting2, true);
    if (!lastOk) {
        setStatBox(texts::kOffLine);
    } else {
        std::string reply;
        std::int16_t err = 0;
        // The "a/" reply carries the serial number. A busy code shows as busy rather than
        // off-line.
        lastOk = send("a/", true, &reply, &err);
        if (!lastOk) {
            setStatBox(err == kBusy ? texts::kBusy : texts::kOffLine);
        } else {
            tookSerialNumber(reply);
            setStatBox(texts::kOnLine);
            // The updater starts only when no peer with its caption exists, so a second start-up
            // does not start another.
            if (!d_.peers.exists(texts::kUpdaterCaption)) d_.runner.startDetached(programs() / "quonUpdater", {});
        }
    }

    d_.view.repaint();
    // Signing starts by itself only when the parameters ask for it, the device answered and a
    // signing control is set.
    if (state_.Autostart_ && lastOk && d_.signing) d_.signing->StartSign_Click();
    // The options apply whether or not the device answered, because this comes before the off-line
    // return.
    if (flags_.OptionsLoaded) applyOptions();
    // Off-line, the window stays shown with no tray icon.
    if (!lastOk) return StartupEnd::Stopped;
    d_.view.addTrayIcon();
    if (flags_.StartHidden) {
        // Kept for hideOnMinimize(); only a hidden start turns it on.
        hideOnMinimize_ = true;
        d_.view.hideToTray();
    }
    return StartupEnd::Ready;
}

void MainWindowController::applyOptions() {
    // Only the first entry of the window options is used.
    const clsOptions& options = WindowOptions()[0];
    if (options.formCancel) d_.view.removeCloseBox();
    if (options.formShowOnTop) d_.view.setOnTop(true);
    // Kept so that activate takes the minimise box away again after each change of the window.
    NoMinimizeMain = options.formMin;
    if (options.formMin) d_.view.removeMinBox();
}

bool MainWindowController::activate() {
    state_.Autostart_ = false;
    Status read = readParamsInto(state_, d_.appFolder / kParamFileName, ParamScope::Activation);
    const bool ok = read.ok();
    if (ok) {
        // With an id, the caption also becomes the title of every later box. Without one, the
        // caption is the plain one and the title stays as it was.
        if (!state_.IdTxt_.empty()) {
            std::string caption = texts::kCaptionWithId + win1253ToUtf8(state_.IdTxt_);
            d_.view.setCaption(caption);
            appTitle_ = caption;
        } else {
            d_.view.setCaption(texts::kCaption);
        }
        if (NoMinimizeMain) d_.view.removeMinBox();
        if (IBox* box = d_.box()) state_.BoxFiles_ = boxFoldersOf(box, d_.currentFolder).boxFiles;
        d_.view.setMenuEnabled(MenuItem::DocTypesManage, state_.UsePr_);
    }
    // Cleared whether or not the read worked; unload sets it again.
    if (d_.signing) d_.signing->setEndOnExit(false);
    if (!ok) paramReadFailed(read);
    return !ok;
}

void MainWindowController::searchDevice() {
    setStatBox(texts::kSearchingDevice);
    setStatDll(texts::kPrintingPaused);
    d_.view.repaint();

    send(texts::kSearchGreeting, true);
    std::string reply;
    // Whether a run goes on is taken before the device is asked.
    const bool running = d_.signing && d_.signing->signingRunning();
    if (!send("a/", true, &reply)) {
        setStatBox(texts::kOffLine);
        d_.view.setMenuEnabled(MenuItem::SignOutOfOrder, true);
        // An off-line device ends a running run and leaves signing out of order on offer.
        if (running) d_.signing->EndSign_Click();
        return;
    }
    setStatBox(texts::kOnLine);
    d_.view.setMenuEnabled(MenuItem::SignOutOfOrder, false);
    tookSerialNumber(reply);
    // When the device is found again, a running run is restarted, End then Start, and
    // clearInactiveBox is called.
    if (running) {
        d_.signing->EndSign_Click();
        d_.signing->StartSign_Click();
        d_.signing->clearInactiveBox();
    }
}

void MainWindowController::RefreshConnection(const std::string& port) {
    state_.setPort(port);
    searchDevice();
}

void MainWindowController::trayMessage(int message) {
    if (message == kTrayDoubleClick) {
        d_.view.showNormal();
    } else if (message == kTrayRightButton) {
        // The port item's caption is refreshed to the current port each time, just before the menu
        // pops up.
        d_.view.setMenuCaption(MenuItem::TrayZPort, state_.Port());
        d_.view.popupTrayMenu();
    }
}

// Ending on exit is set first, so a run that goes on ends the program when its window unloads. The
// updater is asked to close only when it is found.
bool MainWindowController::unload() {
    if (d_.signing) d_.signing->setEndOnExit(true);
    d_.view.removeTrayIcon();
    if (d_.peers.exists(texts::kUpdaterCaption)) d_.peers.askToClose(texts::kUpdaterCaption);
    return d_.signing && d_.signing->signingRunning();
}

void MainWindowController::endSigning() {
    if (d_.signing) d_.signing->EndSign_Click();
}

// An empty programFolder falls back to appFolder.
std::filesystem::path MainWindowController::programs() const {
    return d_.programFolder.empty() ? d_.appFolder : d_.programFolder;
}

void MainWindowController::startOtherQuon(const std::vector<std::string>& args) {
    d_.runner.startDetached(programs() / "OtherQuon", args);
}

void MainWindowController::runHeaderLines() { startOtherQuon({"header", state_.Port()}); }

void MainWindowController::runDeviceClock() {
    // Refused with an error box when off-line. Otherwise the tool gets the port, "1" or "0" for
    // sending tax files, and the web server.
    if (!state_.onLine()) {
        error(texts::kNotOnLine);
        return;
    }
    const clsProp& prop = GetProp();
    startOtherQuon({"rtc", state_.Port(), prop.sendTaxFiles ? "1" : "0", prop.webServer});
}

void MainWindowController::runPrePrintTexts() { startOtherQuon({"headeradd", state_.Port()}); }

void MainWindowController::runTechnicianTest() {
    startOtherQuon({"tst", state_.Port()});
    // The test's menu item is hidden once the test has been started.
    d_.view.setMenuVisible(MenuItem::TechnicianTest, false);
}

void MainWindowController::runDocDesk() { d_.runner.startDetached(programs() / "docdesk", {}); }

}  // namespace quon
