#include "component/signing.h"

#include <cctype>
#include <random>

#include "common/codec.h"
#include "common/device/result_codes.h"
#include "common/number_text.h"
#include "common/sha1.h"
#include "component/component_texts.h"
#include "component/signature_files.h"
#include "link/frame.h"
#include "link/link_client.h"

namespace fs = std::filesystem;

namespace quon::component {
namespace {

// How far back a lost signing is looked for among the device's signatures
// when other signings came after it (another program on the same device).
constexpr long long kRecoveryScan = 100;

// The longest signing ID the device takes, and what goes before the document
// in a signing request: "D/" + ID + "/" ("d//" for a test signing).
constexpr std::size_t kMaxSigningIdLength = 32;
constexpr std::size_t kSignRequestHeaderMax = 2 + kMaxSigningIdLength + 1;
static_assert(kMaxDocumentBytes + kSignRequestHeaderMax <= link::kMaxPayload,
              "the largest document goes to the device in one request of its link");

std::string newSigningId() {
    std::random_device random;
    static const char* hex = "0123456789abcdef";
    std::string id;
    for (int i = 0; i < 24; ++i) id += hex[random() & 15];
    return id;
}

// What the device takes as a signing's ID.
bool usableId(const std::string& id) {
    if (id.empty() || id.size() > kMaxSigningIdLength) return false;
    for (char c : id)
        if (!std::isalnum(static_cast<unsigned char>(c)) && c != '_' && c != '-') return false;
    return true;
}

SignResult failure(std::int16_t code, std::string text) { return SignResult{code, std::move(text), ""}; }

std::string ansi(std::string_view utf8) { return utf8ToWin1253(utf8); }

std::string filesNotWrittenText(const std::string& why) { return ansi(texts::kFilesProblem + why); }

// The same for a document the device did sign: its caller must not send it
// to be signed again.
std::string filesNotWrittenText(const std::string& why, const SignatureLine& line) {
    return filesNotWrittenText(why) + ansi(". Το παραστατικό υπογράφηκε: ") + line.text();
}

// A code for a document that was never sent: whatever went wrong around it,
// it is tried again, never dropped (the engine drops at -9 and below).
std::int16_t retryable(std::int16_t code) { return code <= kRefusedForGood ? kJournalFailed : code; }

// A request that owns the document from here on: the document's one copy in
// this process besides the link's own (a document may be hundreds of MB).
struct SigningRequest {
    SigningRequest(std::string header, std::string& document) : text(std::move(header)), headerLength(text.size()) {
        text.reserve(headerLength + document.size());
        text += document;
        std::string().swap(document);
    }
    std::string_view document() const { return std::string_view(text).substr(headerLength); }
    std::string text;
    std::size_t headerLength;
};

// A signature the device gave for the journaled document.
struct Recovered {
    std::string signature;
    std::string qr;
    long long zNumber = 0;
};

// Whether the device signed the journaled document: Result failure = could
// not ask; nothing = it did not.
Result<std::optional<Recovered>> fateOf(ComponentContext& context, const std::string& port, const JournalEntry& entry,
                                        std::int16_t& code) {
    using R = Result<std::optional<Recovered>>;
    DeviceReply last = context.links.request(port, "L/");
    code = last.code;
    if (!last.ok()) return R::failure(last.text);
    if (!entry.id.empty() && last.field(3) == entry.id)
        return std::optional<Recovered>{
            Recovered{last.field(8), last.field(9), parseWholeNumber(last.field(7)).value_or(0)}};
    long long lastTotal = parseWholeNumber(last.field(5)).value_or(0);
    for (long long total = entry.totalBefore + 1; total < lastTotal && total <= entry.totalBefore + kRecoveryScan;
         ++total) {
        DeviceReply one = context.links.request(port, "r/" + formatPattern(total, "00000000") + "/");
        code = one.code;
        if (!one.ok()) return R::failure(one.text);
        if (one.field(5) == entry.id)
            return std::optional<Recovered>{
                Recovered{one.field(7), one.field(8), parseWholeNumber(one.field(4)).value_or(0)}};
    }
    code = 0;
    return std::optional<Recovered>{};
}

// The files of a signed document, unless they are already there.
Status keepFiles(ComponentContext& context, std::string_view document, const SignatureLine& line, long long zNumber,
                 const ERecord& record, bool test) {
    fs::path folder = test ? context.folder.testSignatureFolder() : context.folder.signatureFolder();
    std::error_code ec;
    if (fs::exists(folder / (documentFileStem(line, zNumber) + "_b.txt"), ec)) return success();
    return writeDocumentFiles(folder, SignedDocument{document, line, zNumber, record});
}

// The files of a signed document; when the folder does not take them, the
// document waits with its signature in the journal until it does. On a
// failure `waiting` tells whether it waits.
Status keepOrWait(ComponentContext& context, std::string_view document, const SignatureLine& line, long long zNumber,
                  const ERecord& record, bool& waiting) {
    waiting = false;
    Status kept = keepFiles(context, document, line, zNumber, record, false);
    if (!kept) waiting = context.journal.keepUnwritten(line.text(), zNumber, record, document).ok();
    return kept;
}

// Settles a signing whose answer never came. Returns a result when the job
// is answered by it (the same document), nothing to go on signing. Nothing
// of another document ever becomes this one's answer: this one was not sent,
// so whatever stops it here leaves it to be tried again.
std::optional<SignResult> settleOpenEntry(ComponentContext& context, const SignJob& job, const std::string& digest) {
    auto pending = context.journal.pending(job.port);
    if (!pending) {
        if (auto aside = context.journal.setAside(job.port); !aside)
            return failure(kJournalFailed, ansi(aside.error()));
        return std::nullopt;
    }
    if (!pending->has_value()) return std::nullopt;
    const JournalEntry& entry = **pending;
    const bool sameDocument = entry.documentDigest == digest;
    std::int16_t code = 0;
    auto fate = fateOf(context, job.port, entry, code);
    if (!fate) return failure(retryable(code), fate.error());
    std::optional<SignResult> answer;  // for this very document, signed earlier
    if (fate->has_value()) {
        const Recovered& found = **fate;
        auto line = parseSignatureLine(found.signature);
        if (line && signatureMatches(entry.document, *line) && job.keepFiles) {
            bool waiting = false;
            if (Status kept = keepOrWait(context, entry.document, *line, found.zNumber, entry.record, waiting); !kept) {
                // Neither written nor waiting apart: the entry stays open,
                // and this document waits behind it.
                if (!waiting) return failure(kJournalFailed, filesNotWrittenText(kept.error()));
                // This very document: the entry stays open, so that sent
                // once more it still gets this signature, never a second one.
                if (sameDocument)
                    return SignResult{kFilesNotWritten, filesNotWrittenText(kept.error(), *line),
                                      printedQrText(found.qr, job.qrServer)};
                if (!job.suppress) {
                    context.prompter.message({"Τα αρχεία ΕΑΦΔΣΣ του παραστατικού με ΠΑΗΨΣ\r\n" + line->text() +
                                                  "\r\nδεν γράφτηκαν: " + kept.error() +
                                                  "\r\nΘα γραφτούν μόλις ο φάκελος τα δεχθεί.",
                                              MsgIcon::Warning, texts::kBoxTitle});
                }
            }
        }
        if (sameDocument && line) answer = SignResult{0, line->text(), printedQrText(found.qr, job.qrServer)};
    }
    if (auto cleared = context.journal.clear(job.port); !cleared) return failure(kJournalFailed, ansi(cleared.error()));
    return answer;
}

}  // namespace

bool fateUnknown(std::int16_t code) {
    return (code <= kLinkTimeout && code >= kLinkTooLarge) || code == kBadDeviceReply;
}

std::string printedQrText(const std::string& deviceQr, const std::string& qrServer) {
    std::string server = trim(qrServer);
    if (server.empty()) return deviceQr;
    // SERIAL;YYMMDDHHMM;TTTTTTTT;DDDD;HASH
    std::vector<std::string> parts;
    std::size_t start = 0;
    for (std::size_t at; (at = deviceQr.find(';', start)) != std::string::npos; start = at + 1)
        parts.push_back(deviceQr.substr(start, at - start));
    parts.push_back(deviceQr.substr(start));
    char joiner = server.find('?') == std::string::npos ? '?' : '&';
    if (parts.size() != 5) return server + joiner + "qr=" + deviceQr;
    return server + joiner + "s=" + parts[0] + "&t=" + parts[1] + "&c=" + parts[2] + "&d=" + parts[3] +
           "&h=" + parts[4];
}

std::size_t writeUnwrittenFiles(ComponentContext& context) {
    std::size_t left = 0;
    for (const fs::path& file : context.journal.unwritten()) {
        auto files = context.journal.readUnwritten(file);
        auto line = files ? parseSignatureLine(files->signature) : std::nullopt;
        if (!line || !keepFiles(context, files->document, *line, files->zNumber, files->record, false) ||
            !context.journal.clearUnwritten(file))
            ++left;
    }
    return left;
}

Status keepFilesOfLostSigning(ComponentContext& context, const std::string& port) {
    SignJournal::PortLock lock(context.journal, port);
    if (!lock.held()) return Status::failure(portBusyText(port));
    (void)writeUnwrittenFiles(context);
    auto pending = context.journal.pending(port);
    if (!pending) return Status::failure(pending.error());
    if (!pending->has_value()) return success();
    const JournalEntry& entry = **pending;
    std::int16_t code = 0;
    auto fate = fateOf(context, port, entry, code);
    if (!fate) return Status::failure(fate.error());
    if (!fate->has_value()) return success();  // not signed: the retry signs it
    const Recovered& found = **fate;
    auto line = parseSignatureLine(found.signature);
    if (!line || !signatureMatches(entry.document, *line)) return success();
    return keepFiles(context, entry.document, *line, found.zNumber, entry.record, false);
}

SignResult signDocument(ComponentContext& context, SignJob job) {
    std::string digest = sha1Hex(job.document);
    SignJournal::PortLock lock(context.journal, job.port);
    if (!lock.held()) return failure(kBusy, ansi(portBusyText(job.port)));

    if (job.test) {
        SigningRequest request("d//", job.document);
        DeviceReply reply = context.links.request(job.port, request.text);
        if (!reply.ok()) return failure(reply.code, reply.text);
        auto line = parseSignatureLine(reply.field(3));
        if (!line || !signatureMatches(request.document(), *line))
            return failure(kInvalidSignature, ansi("Λανθασμένη ΠΑΗΨΣ από την ΕΑΦΔΣΣ"));
        if (job.keepFiles) {
            if (auto kept = keepFiles(context, request.document(), *line, 0, job.record, true); !kept)
                return failure(kFilesNotWritten, filesNotWrittenText(kept.error()));
        }
        return SignResult{0, line->text(), printedQrText(reply.field(4), job.qrServer)};
    }

    (void)writeUnwrittenFiles(context);
    if (auto settled = settleOpenEntry(context, job, digest)) return *settled;

    DeviceReply status = context.links.request(job.port, "a/");
    if (!status.ok()) return failure(status.code, status.text);
    auto totalBefore = parseWholeNumber(status.field(5));
    if (status.field(3).empty() || !totalBefore) return failure(kBadDeviceReply, ansi(texts::kUnreadableReply));

    JournalEntry entry{usableId(job.id) ? job.id : newSigningId(),
                       digest,
                       *totalBefore,
                       status.field(3),
                       job.record,
                       std::move(job.document)};
    if (auto opened = context.journal.open(job.port, entry); !opened)
        return failure(kJournalFailed, ansi("Αδύνατη η καταγραφή της υπογραφής: " + opened.error()));

    SigningRequest request("D/" + entry.id + "/", entry.document);
    DeviceReply reply = context.links.request(job.port, request.text);
    if (fateUnknown(reply.code)) return failure(reply.code, reply.text);  // the journal settles it next time
    if (!reply.ok()) {
        (void)context.journal.clear(job.port);  // refused: nothing was signed
        return failure(reply.code, reply.text);
    }
    auto line = parseSignatureLine(reply.field(3));
    if (!line || !signatureMatches(request.document(), *line) || line->serial != entry.serial) {
        (void)context.journal.clear(job.port);
        return failure(kInvalidSignature, ansi("Λανθασμένη ΠΑΗΨΣ από την ΕΑΦΔΣΣ"));
    }
    long long zNumber = parseWholeNumber(reply.field(6)).value_or(0);
    if (job.keepFiles) {
        // The entry stays open: the same document sent again gets this
        // signature, not a second one. The files wait apart, so that another
        // document is not held up by them.
        bool waiting = false;
        if (Status kept = keepOrWait(context, request.document(), *line, zNumber, job.record, waiting); !kept)
            return SignResult{kFilesNotWritten, filesNotWrittenText(kept.error(), *line),
                              printedQrText(reply.field(4), job.qrServer)};
    }
    if (auto cleared = context.journal.clear(job.port); !cleared) return failure(kJournalFailed, ansi(cleared.error()));
    return SignResult{0, line->text(), printedQrText(reply.field(4), job.qrServer)};
}

}  // namespace quon::component
