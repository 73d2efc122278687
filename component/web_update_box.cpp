/*
 * Implements WebUpdateBox's host-facing operations on one shared context_ holding the folder, the
 * prompter, the clock and the device links. Most operations fill err and a Windows-1253 reply, and
 * show an error box unless suppress is set; texts are converted between Windows-1253 and UTF-8 at
 * the prompter. A signing or Z report with tax files on makes the device's upload record through
 * serveFromNowOn, and updateServer or updateServerTMP later send pending Zs through TaxUploader.
 * eRecord_ and nextSigningId_, set by earlier calls, are used up by the next signing only.
 */
#include "component/web_update_box.h"

#include <utility>

#include "common/codec.h"
#include "common/device/document_texts.h"
#include "common/device/result_codes.h"
#include "common/job_log.h"
#include "common/log.h"
#include "common/number_text.h"
#include "common/paths.h"
#include "common/settings/svr_record.h"
#include "common/text_file.h"
#include "common/wildcard.h"
#include "common/wipe.h"
#include "component/box_check.h"
#include "component/component_texts.h"
#include "component/document_file.h"
#include "component/e_record.h"
#include "component/elot.h"
#include "component/key_store.h"
#include "component/record_views.h"
#include "component/signature_line.h"
#include "component/signing.h"
#include "component/tax_upload.h"
#include "component/verify_sign.h"
#include "component/z_report.h"

namespace fs = std::filesystem;

namespace quon::component {

// Built from QUON_VERSION_TEXT and given as the third line of GetVersionInfo's reply.
const char* const kComponentVersion = QUON_VERSION_TEXT;

namespace {

constexpr const char* kTaxTitle = "Γ.Γ.Π.Σ";

// Commands that change the fiscal record go through their own operations
// (signing, Z, test records), which keep the signature files and the journal;
// the plain command channel refuses them.
bool reservedCommand(const std::string& command) {
    // Matches a first character of D, d, Q or e before a slash, case-sensitively for the last two,
    // so "e/" is refused and "E/" passes. signTest_Delete sends "e/" through the links directly,
    // so this check does not hold it.
    if (command.size() < 2 || command[1] != '/') return false;
    return command[0] == 'D' || command[0] == 'd' || command[0] == 'Q' || command[0] == 'e';
}

// A serial number that is also a plain file name (it names files in the
// component's folder).
bool plainName(const std::string& serial) {
    // For example "AB123" passes, while "", "..", "a/b" and any name holding NUL do not.
    return !serial.empty() && serial != "." && serial != ".." && serial.find('/') == std::string::npos &&
           serial.find('\0') == std::string::npos;
}

}  // namespace

WebUpdateBox::WebUpdateBox(fs::path folder, IPrompter& host, std::shared_ptr<const IClock> clock)
    : context_(std::move(folder), host, std::move(clock)) {}

// Shows the code and the text, read as Windows-1253, in one error box; with suppress set, nothing
// is shown.
void WebUpdateBox::showError(bool suppress, std::int16_t code, const std::string& text) {
    if (suppress) return;
    context_.prompter.message(
        {texts::kErrorWord + std::to_string(code) + "\r\n" + win1253ToUtf8(text), MsgIcon::Error, texts::kBoxTitle});
}

void WebUpdateBox::SendCommand_(const std::string& port, const std::string& command, std::int16_t& err,
                                std::string& reply, bool suppress, const std::string&) {
    remember(port);
    // Refused with kUnknownCommand before the device is contacted.
    if (reservedCommand(command)) {
        err = kUnknownCommand;
        reply = utf8ToWin1253("Η εντολή δίνεται μόνο μέσω της λειτουργίας της");
        showError(suppress, err, reply);
        return;
    }
    DeviceReply answer = context_.links.request(port, command);
    err = answer.code;
    // A successful reply hands back the raw bytes; a failed one hands back the error text.
    reply = answer.ok() ? answer.raw : answer.text;
    if (!answer.ok()) showError(suppress, err, reply);
}

void WebUpdateBox::MakeZReport(const std::string& port, std::int16_t& err, std::string& reply, bool suppress,
                               const std::string&) {
    remember(port);
    ZResult result = closeDay(context_, port, createTaxFiles_);
    err = result.code;
    reply = result.reply;
    if (err != 0) showError(suppress, err, reply);
    // The upload record is made only after a successful Z with tax files on, for the serial the Z
    // result carries.
    if (err == 0 && createTaxFiles_) serveFromNowOn(result.serial);
}

void WebUpdateBox::CheckBoxSystem(const std::string& port, std::int16_t& err, std::string& reply, bool suppress,
                                  const std::string& range) {
    remember(port);
    CheckResult result = checkBoxSystem(context_, port, range, createTaxFiles_);
    err = result.code;
    reply = result.report;
    if (err != 0) showError(suppress, err, reply);
}

void WebUpdateBox::GetVersionInfo(const std::string& port, std::int16_t& err, std::string& reply, bool suppress,
                                  const std::string&) {
    remember(port);
    DeviceReply answer = context_.links.request(port, "V/");
    err = answer.code;
    if (!answer.ok()) {
        reply = answer.text;
        showError(suppress, err, reply);
        return;
    }
    // Four CRLF-separated lines: fields 3 and 4 of the device's answer, then the component's
    // version and author.
    reply = answer.field(3) + "\r\n" + answer.field(4) + "\r\n" + kComponentVersion + "\r\n" + kComponentAuthor;
}

void WebUpdateBox::ReSendSignFiles(const std::string& port, std::int16_t& err, std::string& reply, bool suppress,
                                   const std::string&) {
    remember(port);
    CheckResult result = rewriteSignatureFiles(context_, port);
    err = result.code;
    reply = result.report;
    if (err != 0) {
        showError(suppress, err, reply);
    } else if (!suppress) {
        context_.prompter.message({win1253ToUtf8(reply), MsgIcon::Information, texts::kBoxTitle});
    }
}

void WebUpdateBox::sign(SignKind kind, const std::string& port, const std::string& documentPath, std::int16_t& err,
                        std::string& signature, bool suppress, std::string& qrData) {
    remember(port);
    signature.clear();
    qrData.clear();
    // Cleared first, so a failed signing never reports the previous document's device.
    signedOnEmulated_ = false;
    // The record set for this document (copies, re-issues) or none; it never
    // carries over to the next document.
    std::optional<ERecord> given = std::move(eRecord_);
    eRecord_.reset();
    const std::string id = std::exchange(nextSigningId_, {});

    // The size and the kind of file are checked before anything is read.
    DocumentFile document = readDocumentFile(resolveRelative(documentPath), kMaxDocumentBytes);
    if (document.fault != DocumentFault::None) {
        // Missing and NotAFile share kDocumentMissing, each with its own text; every other fault
        // maps to kDocumentUnreadable.
        switch (document.fault) {
            case DocumentFault::Missing:
                err = kDocumentMissing;
                signature = utf8ToWin1253("Δεν βρέθηκε το παραστατικό " + documentPath);
                break;
            case DocumentFault::NotAFile:
                err = kDocumentMissing;
                signature = utf8ToWin1253(notADocumentText(documentPath, document.why));
                break;
            case DocumentFault::TooLarge:
                err = kDocumentTooLarge;
                signature = utf8ToWin1253(documentTooLargeText(documentPath, document.size));
                break;
            default:
                err = kDocumentUnreadable;
                signature = utf8ToWin1253("Αδύνατη η ανάγνωση του παραστατικού " + documentPath + ": " + document.why);
                break;
        }
        showError(suppress, err, signature);
        return;
    }
    SignJob job;
    job.port = port;
    // An ELOT document is converted to Windows-1253 before signing; the others are signed as read.
    job.document = kind == SignKind::Elot ? elotToWin1253(std::move(document.bytes)) : std::move(document.bytes);
    job.test = kind == SignKind::Test;
    job.keepFiles = createTaxFiles_;
    job.qrServer = qrServer_;
    job.id = id;
    job.suppress = suppress;
    if (given) {
        // A record set through create_eRecord_from_string wins over one parsed from the document.
        job.record = *given;
    } else {
        parseERecord(job.document, delimiter_, job.record);  // a document without a data line keeps an empty record
    }
    // Read before job is moved into signDocument; test signings never count as tax files.
    const bool taxFiles = job.keepFiles && !job.test;
    SignResult result = signDocument(context_, std::move(job));
    // The signing's last request is the one that brought its signature.
    signedOnEmulated_ = context_.links.lastRequestToEmulated();
    err = result.code;
    signature = result.reply;
    qrData = result.qrData;
    if (err != 0) showError(suppress, err, signature);
    // The serial comes from the returned signature line; a signature that does not parse makes no
    // record.
    if (err == 0 && taxFiles)
        if (auto line = parseSignatureLine(signature)) serveFromNowOn(line->serial);
}

// The document's bytes are signed as they are; `dos` tells only how they are
// printed, which is the engine's.
void WebUpdateBox::Sign_(const std::string& port, const std::string& documentPath, std::int16_t& err,
                         std::string& signature, bool suppress, std::string& qrData, bool) {
    sign(SignKind::Normal, port, documentPath, err, signature, suppress, qrData);
}

void WebUpdateBox::SignElot_(const std::string& port, const std::string& documentPath, std::int16_t& err,
                             std::string& signature, bool suppress, std::string& qrData, bool) {
    sign(SignKind::Elot, port, documentPath, err, signature, suppress, qrData);
}

void WebUpdateBox::SignTest_(const std::string& port, const std::string& documentPath, std::int16_t& err,
                             std::string& signature, bool suppress, std::string& qrData, bool) {
    sign(SignKind::Test, port, documentPath, err, signature, suppress, qrData);
}

void WebUpdateBox::VerifySign(const std::string& filePath, bool& ok) {
    // Relative paths are resolved first; the result is only true or false, with no message.
    ok = verifySignatureFiles(resolveRelative(filePath));
}

void WebUpdateBox::GetDllPath(std::string& dllDir, std::string& boxFiles) {
    dllDir = context_.folder.dir().string();
    while (dllDir.size() > 1 && dllDir.back() == '/') dllDir.pop_back();
    boxFiles = context_.folder.boxFilesList();
}

void WebUpdateBox::signTest_Delete(std::string& serial, bool) {
    // Errors here are always shown. The serial is cleared, then set from field 3 of the "a/" reply
    // on lastPort_ as earlier calls left it. Test files are deleted only after the device accepted
    // "e/", and a file that cannot be removed is skipped silently.
    serial.clear();
    DeviceReply status = context_.links.request(lastPort_, "a/");
    if (!status.ok()) {
        showError(false, status.code, status.text);
        return;
    }
    serial = status.field(3);
    DeviceReply erased = context_.links.request(lastPort_, "e/");
    if (!erased.ok()) {
        showError(false, erased.code, erased.text);
        return;
    }
    fs::path testFolder = context_.folder.testSignatureFolder();
    for (const auto& name : listFiles(testFolder, serial + "*")) {
        std::error_code ec;
        fs::remove(testFolder / name, ec);
    }
}

void WebUpdateBox::serveFromNowOn(const std::string& serial) {
    // Needs sendTaxFiles_ and a serial fit to name a file. The record starts as never contacted
    // with the default interval, and a failure is only logged.
    if (!sendTaxFiles_ || !plainName(serial)) return;
    auto made = createSvrRecord(context_.folder.svrRecord(serial), SvrRecord{kNeverContacted, kDefaultIntervalMinutes});
    if (!made) logError("upload record of " + serial + " not made: " + made.error());
}

void WebUpdateBox::reportSetAside(const std::string& serial, const std::vector<RefusedZ>& refused, bool suppress) {
    // Cleared on every call, so the notice tells only this round's set-aside Zs.
    uploadNotice_.clear();
    if (refused.empty()) return;
    JobLog jobLog(context_.folder.dir() / kJobLogName);
    jobLog.echoToStderr(false);  // logLine below tells the journal
    // Each refused Z gives one log line, one job-log entry and one notice line; the notice lines
    // are joined with newlines into a single warning box.
    for (const RefusedZ& z : refused) {
        const std::string line = "Η Γ.Γ.Π.Σ απέρριψε το " + z.zFile + " (" + z.answer + "): τέθηκε στην άκρη";
        logError("ΕΑΦΔΣΣ " + serial + ": " + line);
        jobLog.append({"tax server", z.zFile, static_cast<int>(z.status), "set aside: " + z.answer});
        if (!uploadNotice_.empty()) uploadNotice_ += "\n";
        uploadNotice_ += line;
    }
    if (!suppress) context_.prompter.message({uploadNotice_, MsgIcon::Warning, kTaxTitle});
}

std::int16_t WebUpdateBox::updateServer(const std::string& serial, bool) {
    KeyStore keys(context_.folder.keyFolder());
    TaxUploader uploader(context_.folder, keys, uploadTimeoutMs_);
    // No idle contact: with nothing pending the server is not asked, and the set-aside report is
    // never suppressed.
    UploadOutcome outcome = uploader.send(serial, webServer_, false);
    reportSetAside(serial, outcome.refused, false);
    if (plainName(serial)) {
        // The record tells quonUpdater when the device is due next: after a
        // delivery, when the server said; otherwise a device that has none
        // yet is served from now on.
        if (outcome.code == kUploadSent)
            (void)writeSvrRecord(
                context_.folder.svrRecord(serial),
                SvrRecord{oleDate(context_.clock->now()), static_cast<std::int16_t>(outcome.intervalMinutes)});
        else
            (void)createSvrRecord(context_.folder.svrRecord(serial),
                                  SvrRecord{kNeverContacted, kDefaultIntervalMinutes});
    }
    // The error box is shown whatever the unnamed flag holds, and the return value is the outcome
    // code in every case.
    if (!outcome.succeeded())
        context_.prompter.message(
            {"Αποτυχία αποστολής αρχείων στην Γ.Γ.Π.Σ (" + std::to_string(outcome.code) + ")\r\n" + outcome.detail,
             MsgIcon::Error, kTaxTitle});
    return outcome.code;
}

// Contacts the server even with nothing pending. A success therefore carries the server's
// interval, or the default when every Z was refused. Unlike updateServer, this writes no upload
// record.
std::int16_t WebUpdateBox::updateServerTMP(std::string& serial, bool suppress, bool verbose) {
    KeyStore keys(context_.folder.keyFolder());
    TaxUploader uploader(context_.folder, keys, uploadTimeoutMs_);
    UploadOutcome outcome = uploader.send(serial, webServer_, true);
    reportSetAside(serial, outcome.refused, suppress);
    if (!outcome.succeeded()) {
        logError("ΕΑΦΔΣΣ " + serial + ": αποτυχία αποστολής στην Γ.Γ.Π.Σ (" + std::to_string(outcome.code) + ") " +
                 outcome.detail);
        if (!suppress)
            context_.prompter.message(
                {"Αποτυχία αποστολής αρχείων στην Γ.Γ.Π.Σ (" + std::to_string(outcome.code) + ")\r\n" + outcome.detail,
                 MsgIcon::Error, kTaxTitle});
        return outcome.code;
    }
    // verbose is independent of suppress, and the count covers files, Z and E files together.
    if (verbose)
        context_.prompter.message({"ΕΑΦΔΣΣ " + serial + ": στάλθηκαν " + std::to_string(outcome.sent.size()) +
                                       " αρχεία. Επόμενη επικοινωνία σε " + std::to_string(outcome.intervalMinutes) +
                                       " λεπτά.",
                                   MsgIcon::Information, kTaxTitle});
    // On success the interval in minutes is returned in place of a code, for example 30 after the
    // server answered "30".
    return static_cast<std::int16_t>(outcome.intervalMinutes);
}

void WebUpdateBox::docsTypesView() {
    context_.prompter.message(
        {documentTypesText(context_.folder), MsgIcon::Information, "Εγγραφές Λεκτικών Παραστατικών"});
}

void WebUpdateBox::eFilesView(const std::string& serial, const std::string& title) {
    context_.prompter.message(
        {documentRecordsText(context_.folder, serial), MsgIcon::Information, win1253ToUtf8(title)});
}

// Reads the pending and set-aside names without taking the ledger lock, so the default timeout
// goes unused.
void WebUpdateBox::zStatusView(const std::string& serial) {
    KeyStore keys(context_.folder.keyFolder());
    TaxUploader uploader(context_.folder, keys);
    context_.prompter.message(
        {zRecordsText(context_.folder, serial, uploader.pendingZFiles(serial), uploader.setAsideNames(serial)),
         MsgIcon::Information, "Εγγραφές 'Z'"});
}

void WebUpdateBox::inputMinistryKey(const std::string& serial) {
    // The serial must be a plain name before anything is asked.
    if (!plainName(serial)) {
        context_.prompter.message({"Δεν βρέθηκε ο αριθμός της ΕΑΦΔΣΣ.", MsgIcon::Error, kTaxTitle});
        return;
    }
    // The default stays empty: a stored key is never shown.
    auto typed = context_.prompter.input(
        {"Εισάγετε το κλειδί της Γ.Γ.Π.Σ για την ΕΑΦΔΣΣ " + serial, "Κλειδί Γ.Γ.Π.Σ", "", true});
    if (!typed) return;
    // Converted to Windows-1253 and trimmed before storing; the typed UTF-8 copy is wiped at once.
    std::string key = trim(utf8ToWin1253(*typed));
    wipe(*typed);
    // Wiped however this ends: the key lives on only in its file.
    struct WipeKey {
        std::string& key;
        ~WipeKey() { wipe(key); }
    } wipeKey{key};
    // An empty key after trimming changes nothing, and any stored key stays.
    if (key.empty()) {
        context_.prompter.message({"Δεν δόθηκε κλειδί: τίποτα δεν άλλαξε.", MsgIcon::Warning, kTaxTitle});
        return;
    }
    KeyStore keys(context_.folder.keyFolder());
    if (auto stored = keys.store(serial, key); !stored) {
        context_.prompter.message({"Αδύνατη η αποθήκευση του κλειδιού: " + stored.error(), MsgIcon::Error, kTaxTitle});
        return;
    }
    context_.prompter.message({"Το κλειδί της ΕΑΦΔΣΣ " + serial + " αποθηκεύτηκε.", MsgIcon::Information, kTaxTitle});
}

long WebUpdateBox::create_eRecord_from_string(const std::string& text) {
    ERecord record;
    long line = parseERecord(text, delimiter_, record);
    // A result above -1 means the parse succeeded, and only then is the record kept for the next
    // signing. A failure leaves any earlier record in place.
    if (line > -1) eRecord_ = record;
    return line;
}

void WebUpdateBox::attachDevice(const std::string& port, std::shared_ptr<link::IRequestHandler> device) {
    context_.links.attach(port, std::move(device));
}

std::shared_ptr<emulator::DeviceModel> WebUpdateBox::emulatedDevice(const std::string& port) {
    return context_.links.emulatedDevice(port);
}

}  // namespace quon::component
