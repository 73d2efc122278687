#include "component/signing.h"

#include <cctype>
#include <random>

#include "common/codec.h"
#include "common/number_text.h"
#include "common/sha1.h"
#include "component/component_codes.h"
#include "component/signature_files.h"
#include "link/link_client.h"

namespace fs = std::filesystem;

namespace quon::component {
namespace {

// How far back a lost signing is looked for among the device's signatures
// when other signings came after it (another program on the same device).
constexpr long long kRecoveryScan = 100;

std::string newSigningId() {
    std::random_device random;
    static const char* hex = "0123456789abcdef";
    std::string id;
    for (int i = 0; i < 24; ++i) id += hex[random() & 15];
    return id;
}

// What the device takes as a signing's ID.
bool usableId(const std::string& id) {
    if (id.empty() || id.size() > 32) return false;
    for (char c : id)
        if (!std::isalnum(static_cast<unsigned char>(c)) && c != '_' && c != '-') return false;
    return true;
}

SignResult failure(std::int16_t code, std::string text) { return SignResult{code, std::move(text), ""}; }

std::string ansi(std::string_view utf8) { return utf8ToWin1253(utf8); }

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
        return std::optional<Recovered>{Recovered{last.field(8), last.field(9), parseWholeNumber(last.field(7)).value_or(0)}};
    long long lastTotal = parseWholeNumber(last.field(5)).value_or(0);
    for (long long total = entry.totalBefore + 1; total < lastTotal && total <= entry.totalBefore + kRecoveryScan;
         ++total) {
        DeviceReply one = context.links.request(port, "r/" + formatPattern(total, "00000000") + "/");
        code = one.code;
        if (!one.ok()) return R::failure(one.text);
        if (one.field(5) == entry.id)
            return std::optional<Recovered>{Recovered{one.field(7), one.field(8), parseWholeNumber(one.field(4)).value_or(0)}};
    }
    code = 0;
    return std::optional<Recovered>{};
}

// The files of a signed document, unless they are already there.
Status keepFiles(ComponentContext& context, const std::string& document, const SignatureLine& line, long long zNumber,
                 const ERecord& record, bool test) {
    fs::path folder = test ? context.folder.testSignatureFolder() : context.folder.signatureFolder();
    std::error_code ec;
    if (fs::exists(folder / (documentFileStem(line, zNumber) + "_b.txt"), ec)) return success();
    return writeDocumentFiles(folder, SignedDocument{document, line, zNumber, record});
}

// Settles a signing whose answer never came. Returns a result when the job
// is answered by it (the same document), nothing to go on signing.
std::optional<SignResult> settleOpenEntry(ComponentContext& context, const SignJob& job, const std::string& digest) {
    auto pending = context.journal.pending(job.port);
    if (!pending) {
        if (auto aside = context.journal.setAside(job.port); !aside) return failure(kJournalFailed, ansi(aside.error()));
        return std::nullopt;
    }
    if (!pending->has_value()) return std::nullopt;
    const JournalEntry& entry = **pending;
    std::int16_t code = 0;
    auto fate = fateOf(context, job.port, entry, code);
    if (!fate) return failure(code, fate.error());
    if (fate->has_value()) {
        const Recovered& found = **fate;
        auto line = parseSignatureLine(found.signature);
        if (line && signatureMatches(entry.document, *line) && job.keepFiles) {
            if (auto kept = keepFiles(context, entry.document, *line, found.zNumber, entry.record, false); !kept)
                return failure(kFilesNotWritten, ansi("Πρόβλημα στην δημιουργία αρχείων ΕΑΦΔΣΣ: " + kept.error()));
        }
        if (entry.documentDigest == digest && line) {
            if (auto cleared = context.journal.clear(job.port); !cleared)
                return failure(kJournalFailed, ansi(cleared.error()));
            return SignResult{0, line->text(), printedQrText(found.qr, job.qrServer)};
        }
    }
    if (auto cleared = context.journal.clear(job.port); !cleared) return failure(kJournalFailed, ansi(cleared.error()));
    return std::nullopt;
}

}  // namespace

bool fateUnknown(std::int16_t code) {
    return (code <= -1 && code >= -5) || code == kBadDeviceReply;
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
    return server + joiner + "s=" + parts[0] + "&t=" + parts[1] + "&c=" + parts[2] + "&d=" + parts[3] + "&h=" + parts[4];
}

Status keepFilesOfLostSigning(ComponentContext& context, const std::string& port) {
    SignJournal::PortLock lock(context.journal, port);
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

SignResult signDocument(ComponentContext& context, const SignJob& job) {
    std::string digest = sha1Hex(job.document);
    SignJournal::PortLock lock(context.journal, job.port);

    if (job.test) {
        DeviceReply reply = context.links.request(job.port, "d//" + job.document);
        if (!reply.ok()) return failure(reply.code, reply.text);
        auto line = parseSignatureLine(reply.field(3));
        if (!line || !signatureMatches(job.document, *line))
            return failure(kSignatureInvalid, ansi("Λανθασμένη ΠΑΗΨΣ από την ΕΑΦΔΣΣ"));
        if (job.keepFiles) {
            if (auto kept = keepFiles(context, job.document, *line, 0, job.record, true); !kept)
                return failure(kFilesNotWritten, ansi("Πρόβλημα στην δημιουργία αρχείων ΕΑΦΔΣΣ: " + kept.error()));
        }
        return SignResult{0, line->text(), printedQrText(reply.field(4), job.qrServer)};
    }

    if (auto settled = settleOpenEntry(context, job, digest)) return *settled;

    DeviceReply status = context.links.request(job.port, "a/");
    if (!status.ok()) return failure(status.code, status.text);
    auto totalBefore = parseWholeNumber(status.field(5));
    if (status.field(3).empty() || !totalBefore) return failure(kBadDeviceReply, ansi("Μη αναγνώσιμη απάντηση ΕΑΦΔΣΣ"));

    JournalEntry entry{usableId(job.id) ? job.id : newSigningId(), digest, *totalBefore, status.field(3), job.record,
                       job.document};
    if (auto opened = context.journal.open(job.port, entry); !opened)
        return failure(kJournalFailed, ansi("Αδύνατη η καταγραφή της υπογραφής: " + opened.error()));

    DeviceReply reply = context.links.request(job.port, "D/" + entry.id + "/" + job.document);
    if (fateUnknown(reply.code)) return failure(reply.code, reply.text);  // the journal settles it next time
    if (!reply.ok()) {
        (void)context.journal.clear(job.port);  // refused: nothing was signed
        return failure(reply.code, reply.text);
    }
    auto line = parseSignatureLine(reply.field(3));
    if (!line || !signatureMatches(job.document, *line) || line->serial != entry.serial) {
        (void)context.journal.clear(job.port);
        return failure(kSignatureInvalid, ansi("Λανθασμένη ΠΑΗΨΣ από την ΕΑΦΔΣΣ"));
    }
    long long zNumber = parseWholeNumber(reply.field(6)).value_or(0);
    if (job.keepFiles) {
        // The entry stays open: the next signing on this port writes the
        // files from it once the folder can take them.
        if (auto kept = keepFiles(context, job.document, *line, zNumber, job.record, false); !kept)
            return failure(kFilesNotWritten, ansi("Πρόβλημα στην δημιουργία αρχείων ΕΑΦΔΣΣ: " + kept.error()));
    }
    if (auto cleared = context.journal.clear(job.port); !cleared)
        return failure(kJournalFailed, ansi(cleared.error()));
    return SignResult{0, line->text(), printedQrText(reply.field(4), job.qrServer)};
}

}  // namespace quon::component
