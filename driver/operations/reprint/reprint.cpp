#include "driver/operations/reprint/reprint.h"

#include <exception>

#include "common/codec.h"
#include "common/device/box_folders.h"
#include "common/device/box_settings.h"
#include "common/log.h"
#include "common/number_text.h"
#include "driver/config/startup_texts.h"
#include "driver/engine/jobs/answer_lock.h"
#include "driver/engine/jobs/placement_job.h"
#include "driver/engine/pickup/spool_folder.h"
#include "driver/engine/placement.h"
#include "driver/greek/greek437g.h"
#include "driver/greek/keyboard_translate.h"
#include "driver/operations/reprint/history_lookup.h"
#include "driver/output/print_route.h"

namespace quon {
namespace fs = std::filesystem;

namespace {

constexpr const char* kCounterPrompt = "Εισάγετε αριθμό ΠΑΗΨΣ Παραστατικού ...";
constexpr const char* kFirstCounter = "00000001";
constexpr const char* kCounterPattern = "########00000000";
constexpr const char* kConfirmTitle = "Προσοχή !!!";
constexpr const char* kConfirmDocument = "Θέλετε να επανεκτυπωθεί το παραστατικό ";
constexpr const char* kConfirmLast = "Θέλετε να επανεκτυπωθεί το τελευταίο παραστατικό ?";
constexpr const char* kSerialTitle = "Εισαγωγή Serial Number ΕΑΦΔΣΣ";
constexpr const char* kSerialPrompt = "Eπανεκτύπωση τελευταίο παραστατικού απο ποιόν ΕΑΦΔΣΣ ?";
constexpr const char* kOutputTitle = "Εισαγωγή Εκτυπωτικής Συσκευής";
constexpr const char* kOutputPrompt =
    "Εισάγεται Θύρα Εκτύπωσης Παραστατικού ...          (Πχ Lpt1 , Lpt2 , \\\\MyServer\\MyPrinter ... κλπ) ";
constexpr const char* kFailedBox1 = "Προσοχή !";
constexpr const char* kFailedBox2 = "Πρόβλημα στην Επανεκτύπωση παραστατικού !";
constexpr const char* kPrintedText = "Επανεκτύπωση ΟΚ ";
constexpr const char* kFailedText = "Η Επανεκτύπωση απέτυχε !";
// A reference of exactly this text skips the confirmation even outside command mode and then means
// "last".
constexpr const char* kLastNoQuestion = "last no question";
constexpr const char* kSerialFile = "Serial.Num";

// Any reference starting with "last" means the newest copy.
bool refersToLast(const std::string& reference) { return reference.starts_with("last"); }

// The first line of Serial.Num: the program folder's, else the one the main
// window writes in the current folder.
std::string storedSerial(const ReprintDeps& d) {
    // The program folder is tried first, and a missing or empty file moves on to the current
    // folder. When neither gives a line, the serial is empty.
    for (const fs::path& folder : {d.appFolder, d.currentFolder}) {
        if (auto lines = readLines(folder / kSerialFile); lines && !lines->empty()) return (*lines)[0];
    }
    return {};
}

class Reprint {
public:
    // commandMode_ is fixed at construction from the CommandLine flag.
    Reprint(const ReprintDeps& deps, std::string& reference)
        : d_(deps), reference_(reference), commandMode_(!deps.flags.CommandLine.empty()) {}

    ReprintOutcome run();
    ReprintOutcome failed();

private:
    std::optional<ReprintOutcome> askForCounter();
    bool confirmed();
    std::string serialNumber();
    std::string chooseOutput(const HistoryCopy& copy);
    void writeResult(long code, const char* textUtf8);

    const ReprintDeps& d_;
    std::string& reference_;
    bool commandMode_;
};

ReprintOutcome Reprint::failed() {
    if (!commandMode_)
        d_.prompter.message({std::string(kFailedBox1) + "\r" + kFailedBox2, MsgIcon::Error, texts::kDriverTitle});
    writeResult(kReprintFailed, kFailedText);
    return ReprintOutcome::Failed;
}

// The text is converted from UTF-8 to Windows-1253, and also to the DOS Greek code page when Dos_
// is on. The file holds printNumber(code), CRLF, the text, CRLF.
void Reprint::writeResult(long code, const char* textUtf8) {
    const std::string text = utf8ToWin1253(textUtf8);
    const std::string crlf(kCrLf);
    // "Result" is shared with the command lines and the signings of this
    // folder (a command line's reprint holds the lock already).
    auto answers = AnswerFilesLock::acquire(d_.currentFolder, AnswerFilesLock::kEngineWait);
    // Without the lock, "Result" is left alone and only logged; the outcome returned stays the
    // same.
    if (!answers) {
        logError(std::string("Reprint: \"Result\" not written: ") + answers.error());
        return;
    }
    if (Status written = replaceFile(d_.currentFolder / "Result",
                                     printNumber(code) + crlf + (d_.drv.Dos_ ? winToDosGreek(text) : text) + crlf);
        !written)
        logError(std::string("Reprint: \"Result\" not written: ") + written.error());
}

std::optional<ReprintOutcome> Reprint::askForCounter() {
    // The prompt is filled in with "00000001". A cancel or a blank answer ends as a failure, with
    // its box and its "Result".
    auto typed = d_.prompter.input({kCounterPrompt, texts::kDriverTitle, kFirstCounter});
    const std::string answer = typed ? trim(utf8ToWin1253(*typed)) : std::string();
    if (answer.empty()) return failed();
    // A number gets at least eight digits; anything else is looked up as typed (and not found).
    reference_ = formatPattern(answer, kCounterPattern);
    return std::nullopt;
}

bool Reprint::confirmed() {
    if (reference_ == kLastNoQuestion) {
        reference_ = "last";
        return true;
    }
    // Command mode never asks.
    if (commandMode_) return true;
    const std::string text = refersToLast(reference_) ? std::string(kConfirmLast)
                                                      : kConfirmDocument + win1253ToUtf8(reference_);
    return d_.prompter.question({text, MsgIcon::Question, kConfirmTitle, Answer::Cancel}) == Answer::Ok;
}

std::string Reprint::serialNumber() {
    std::string serial;
    // A command line has no device status of its own: it always asks the device.
    if (commandMode_ || d_.drv.onLine()) {
        if (IBox* box = d_.box()) {
            std::int16_t err = 0;
            std::string reply;
            box->SendCommand_(d_.drv.Port(), "a/", err, reply, true, "");
            if (err == 0) serial = TranslateGreekToLatin(replyField(reply, 3));
        }
    }
    // Any failure, a missing box included, falls back to Serial.Num.
    if (serial.empty()) serial = storedSerial(d_);
    return serial;
}

std::string Reprint::chooseOutput(const HistoryCopy& copy) {
    DriverState& drv = d_.drv;
    // Without an OutPrnNet_ list, the current Pri_ is the output.
    if (drv.OutPrnNet_.empty()) return drv.Pri_;
    const auto entries = splitList(drv.OutPrnNet_);
    // An index inside the list picks its entry: index 2 with three entries gives the third.
    if (copy.index && *copy.index >= 0 && static_cast<std::size_t>(*copy.index) < entries.size())
        return entries[static_cast<std::size_t>(*copy.index)];
    // A document without a printer index of its own (a command line's).
    auto typed = d_.prompter.input({kOutputPrompt, kOutputTitle, entries.empty() ? "" : win1253ToUtf8(entries[0])});
    // A cancelled or empty answer keeps Pri_.
    if (typed && !typed->empty()) return utf8ToWin1253(*typed);
    return drv.Pri_;
}

ReprintOutcome Reprint::run() {
    // askForCounter either ends the run, as a failure, or rewrites reference_ with the typed
    // counter.
    if (reference_ == "??") {
        if (auto ended = askForCounter()) return *ended;
    }
    if (!confirmed()) return ReprintOutcome::Cancelled;

    std::string serial = serialNumber();
    if (serial.empty()) {
        // A command line cannot be asked, so a missing serial fails it.
        if (commandMode_) return failed();
        auto typed = d_.prompter.input({kSerialPrompt, kSerialTitle, ""});
        serial = typed ? trim(utf8ToWin1253(*typed)) : std::string();
        if (serial.empty()) return ReprintOutcome::Cancelled;
    }

    const fs::path history = boxFoldersOf(d_.box(), d_.currentFolder).history;
    const HistoryPlace place{history, ftpCopyRegisterFolder(d_.appFolder)};
    // Copies are matched against this serial ignoring case, whether it came from the device, from
    // Serial.Num or from the user.
    const auto copy = refersToLast(reference_) ? lastHistoryCopy(place, serial, d_.drv.FileIn)
                                               : historyCopyOf(place, serial, reference_, d_.drv.FileIn);
    if (!copy) return failed();

    // The signature file is "B" followed by the copy's name. Its first line is the signature and
    // its optional second line the QR text.
    auto companion = readLines(history / ("B" + copy->name));
    if (!companion || companion->empty()) return failed();
    const std::string signature = (*companion)[0];
    const std::string qr = companion->size() > 1 ? (*companion)[1] : std::string();

    // The upper-cased entry chooses the route and names a printer; a port or
    // file is opened as it was spelled.
    const std::string given = chooseOutput(*copy);
    // Pri_ keeps the chosen output, upper-cased, after this reprint.
    d_.drv.Pri_ = upperAscii(given);
    // An output containing "LPT0" fails before anything is placed.
    if (d_.drv.Pri_.find("LPT0") != std::string::npos) return failed();

    PlacementJob job = placementFor(d_.drv, history / copy->name, upperCasedEntryForPrinting(given), signature, qr,
                                    d_.pieceSize);
    // A QR picture is made only for Windows outputs, and only when a qrPicture function is given.
    if (isWindowsOutput(given) && d_.qrPicture) job.qrPicture = d_.qrPicture(qr);
    PlacementPorts ports{d_.raw, d_.printOut, d_.runner, d_.showStatus};
    // A printer or file that took nothing is a failed reprint, like a port.
    auto placed = PlaceAndPrint(job, PlacementVariant::Reprint, ports);
    // No placement, or a non-empty print failure, counts as a failed reprint.
    if (!placed || !placed->printFailure.empty()) return failed();

    writeResult(0, kPrintedText);
    return ReprintOutcome::Printed;
}

}  // namespace

ReprintOutcome ReprintInvC_(const ReprintDeps& deps, std::string& reference) {
    Reprint reprint(deps, reference);
    try {
        return reprint.run();
    } catch (const std::exception&) {
        return reprint.failed();  // every error of a reprint ends in its failure path
    }
}

}  // namespace quon
