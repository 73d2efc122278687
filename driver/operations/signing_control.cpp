/*
 * Carries out the main window's signing commands. The normal start, the abort and the test switch
 * first require the driver to be on line. Both kinds of run first offer to delete the files
 * waiting in the spool folder, then load the signing window with a caption ending in the device
 * id. The out-of-order run keeps asking for a device number until a valid one is typed or the
 * answer is empty. Whether a run is going is read from the StartSign menu check mark.
 */
#include "driver/operations/signing_control.h"

#include "common/codec.h"
#include "common/device/box_settings.h"
#include "common/number_text.h"
#include "common/text_file.h"
#include "common/wildcard.h"
#include "driver/config/startup_texts.h"
#include "driver/engine/pickup/spool_folder.h"

namespace quon {
namespace fs = std::filesystem;

namespace {
constexpr const char* kPending1 = "Υπάρχουν Εκρεμμείς Εκτυπώσεις !!!";
constexpr const char* kPending2 = "Nα εκδόσω ΠΑΗΨΣ ?";
constexpr const char* kRunCaption = "Kατάσταση Οδηγού ΕΑΦΔΣΣ :";
constexpr const char* kOutOfOrderCaption = "ΕΑΦΔΣΣ Εκτός Λειτουργίας/Έκδοση Χωρίς Σήμανση :";
constexpr const char* kAlreadyOutOfOrder = "Είστε ήδη σε σήμανση δελτίων χωρίς ΠΑΗΨΣ !!!";
constexpr const char* kInputTitle = "Εισαγωγή Στοιχείων";
constexpr const char* kInputPrompt = "Παρακαλώ Εισάγετε το Αριθμό Πλαισίου της ΕΑΦΔΣΣ ...";
constexpr const char* kBadNumber = "Λάθος Στοιχεία ... ";
constexpr const char* kDeleteTestRecords = "Να διαγραφούν οι προσωρινές εγγραφές για την ΕΑΦΔΣΣ : ";
}  // namespace

bool SigningControl::signingRunning() const { return d_.mainWindow.menuChecked(MenuItem::StartSign); }

bool SigningControl::requireOnLine() {
    if (d_.drv.onLine()) return true;
    d_.prompter.message({texts::kNotOnLine, MsgIcon::Error, programTitle()});
    return false;
}

std::string SigningControl::programTitle() const { return d_.title ? d_.title() : std::string(texts::kDriverTitle); }

std::string SigningControl::titled(const char* caption) const {
    // IdTxt_ is held in Windows-1253 and converted for display.
    return std::string(caption) + win1253ToUtf8(d_.drv.IdTxt_);
}

void SigningControl::askAboutPendingDocuments() {
    const fs::path spool = spoolFolder(d_.drive);
    const auto pending = listFiles(spool, "*");
    if (pending.empty()) return;
    // Nobody at the screen: keep the documents, so that the run signs them.
    Question q{std::string(kPending1) + "\r" + kPending2, MsgIcon::Question, texts::kDeviceMessageTitle, Answer::Cancel,
               Answer::Ok};
    // Ok keeps every waiting file; any other answer deletes them all.
    if (d_.prompter.question(q) == Answer::Ok) return;
    std::error_code ec;
    // The error code makes a file that cannot be removed get skipped while the rest are still
    // removed.
    for (const std::string& name : pending) fs::remove(spool / name, ec);
}

void SigningControl::StartSign_Click() {
    if (!requireOnLine()) return;
    askAboutPendingDocuments();
    d_.window.load(true, titled(kRunCaption), d_.flags.SignMinimized, d_.flags.StartHidden);
    if (d_.drv.Autostart_) d_.mainWindow.minimize();
}

void SigningControl::EndSign_Click() {
    // Clearing InactiveBox_ also ends the out-of-order state that SignBoxOff_Click set.
    if (d_.window.loaded()) d_.window.unload();
    d_.drv.InactiveBox_.clear();
}

bool SigningControl::validDeviceNumber(const std::string& text) {
    // The first three characters are not checked, so "ABC12345678" passes and "ABC1234567X" fails.
    if (text.size() != 11 || text.find(' ') != std::string::npos) return false;
    for (std::size_t i = 3; i < 11; ++i)
        if (text[i] < '0' || text[i] > '9') return false;
    return true;
}

void SigningControl::SignBoxOff_Click() {
    if (d_.mainWindow.menuChecked(MenuItem::SignOutOfOrder)) {
        d_.prompter.message({kAlreadyOutOfOrder, MsgIcon::Error, programTitle()});
        return;
    }
    std::string proposal;
    // The first line of Serial.Num, if any, is offered as the first proposal.
    if (auto lines = readLines(d_.currentFolder / "Serial.Num"); lines && !lines->empty()) proposal = (*lines)[0];
    for (;;) {
        auto answer = d_.prompter.input({kInputPrompt, kInputTitle, win1253ToUtf8(proposal)});
        // A cancelled input counts as an empty number.
        const std::string number = answer ? utf8ToWin1253(*answer) : std::string();
        if (validDeviceNumber(number)) {
            // The number is upper-cased (ASCII) and becomes both the inactive device and the
            // serial number.
            d_.drv.InactiveBox_ = d_.drv.SerialNumber_ = upperAscii(number);
            break;
        }
        d_.prompter.message({kBadNumber, MsgIcon::Error, programTitle()});
        // An empty or cancelled answer gives up without starting a run; any other wrong answer is
        // offered again for correction.
        if (number.empty()) {
            d_.drv.InactiveBox_.clear();
            return;
        }
        proposal = number;
    }
    askAboutPendingDocuments();
    // This run never starts minimized or hidden, whatever the start-up flags say.
    d_.window.load(true, titled(kOutOfOrderCaption), false, false);
    d_.mainWindow.setMenuChecked(MenuItem::SignOutOfOrder, true);
}

void SigningControl::AbortSign_Click() {
    if (!requireOnLine()) return;
    std::int16_t err = 0;
    std::string reply;
    // The reply and error code are not examined, and with no device nothing is sent.
    if (IBox* box = d_.box()) box->SendCommand_(d_.drv.Port(), "^/", err, reply, false, "");
}

void SigningControl::TestMode_Click() {
    if (!requireOnLine()) return;
    d_.drv.SignTestMode = !d_.drv.SignTestMode;
    d_.mainWindow.setMenuChecked(MenuItem::TestMode, d_.drv.SignTestMode);
    // Only switching test mode off goes on to offer deleting the device's test records, looked up
    // by the serial the device reports.
    if (d_.drv.SignTestMode) return;
    IBox* box = d_.box();
    if (!box) return;
    std::string serial = BoxSerial(*box, d_.drv.Port());
    Question q{kDeleteTestRecords + win1253ToUtf8(serial), MsgIcon::Question, programTitle(), Answer::Cancel};
    if (d_.prompter.question(q) == Answer::Ok) box->signTest_Delete(serial, false);
}

}  // namespace quon
