/*
 * Sends a device's pending Z files to the tax server and records each result in the upload ledger.
 * send takes the device's ledger lock. For each pending Z it builds one multipart body from the Z
 * file and its E files, keys it with uploadKey, posts it, and has judgeTaxAnswer classify the
 * reply. A delivered Z is noted as sent, and a refused one is set aside with the reply beside it
 * while the round goes on; any other reply, or no reply, ends the round and keeps what the round
 * already noted. With nothing pending and contactWhenIdle set, a body holding only the serial asks
 * for the next interval.
 */
#include "component/tax_upload.h"

#include <algorithm>
#include <openssl/evp.h>
#include <optional>
#include <random>

#include "common/hex.h"
#include "common/number_text.h"
#include "common/paths.h"
#include "common/text_file.h"
#include "common/wildcard.h"
#include "component/http_post.h"
#include "component/signature_files.h"
#include "component/upload_ledger.h"

namespace fs = std::filesystem;

namespace quon::component {
namespace {

// Builds 32 hex digits, each the low four bits of a fresh random_device draw, after the fixed
// "quon-" prefix.
std::string newBoundary() {
    std::random_device random;
    static const char* hex = "0123456789abcdef";
    std::string boundary = "quon-";
    for (int i = 0; i < 32; ++i) boundary += hex[random() & 15];
    return boundary;
}

// Builds the form body in memory, one part per call in call order. The boundary is fixed at
// construction, so contentType and finish always agree.
class MultipartBody {
public:
    MultipartBody() : boundary_(newBoundary()) {}
    void field(const std::string& name, const std::string& value) {
        body_ += "--" + boundary_ + "\r\nContent-Disposition: form-data; name=\"" + name + "\"\r\n\r\n" + value +
                 "\r\n";
    }
    void file(const std::string& fileName, const std::string& bytes) {
        body_ += "--" + boundary_ + "\r\nContent-Disposition: form-data; name=\"file\"; filename=\"" + fileName +
                 "\"\r\nContent-Type: text/plain; charset=windows-1253\r\n\r\n";
        body_ += bytes;
        body_ += "\r\n";
    }
    std::string finish() { return body_ + "--" + boundary_ + "--\r\n"; }
    std::string contentType() const { return "multipart/form-data; boundary=" + boundary_; }
    // send refuses a file whose bytes hold the boundary text, since such bytes would end its part
    // early.
    bool holdsBoundary(const std::string& bytes) const { return bytes.find(boundary_) != std::string::npos; }

private:
    std::string boundary_;
    std::string body_;
};

// Hashes every file as name, NUL, bytes, NUL in vector order, so the same files in another order
// give another key. For example, one file "a" holding "x" hashes the four bytes a, NUL, x, NUL.
std::string sha256Hex(const std::vector<std::pair<std::string, std::string>>& files) {
    EVP_MD_CTX* context = EVP_MD_CTX_new();
    EVP_DigestInit_ex(context, EVP_sha256(), nullptr);
    static const char nul = '\0';
    for (const auto& [name, bytes] : files) {
        EVP_DigestUpdate(context, name.data(), name.size());
        EVP_DigestUpdate(context, &nul, 1);
        EVP_DigestUpdate(context, bytes.data(), bytes.size());
        EVP_DigestUpdate(context, &nul, 1);
    }
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    EVP_DigestFinal_ex(context, digest, &length);
    EVP_MD_CTX_free(context);
    return lowerHex(digest, length);
}

// One exchange: the server's judged answer, or why none came.
struct Exchange {
    std::optional<TaxAnswer> answer;
    std::string failure;  // when no answer came
    std::string kept;     // what the server said, as kept beside a refused Z
    long status = 0;
};

}  // namespace

std::string uploadKey(const std::string& serial, long long zNumber,
                      const std::vector<std::pair<std::string, std::string>>& files) {
    return serial + "-" + fourDigits(zNumber) + "-" + sha256Hex(files);
}

TaxUploader::TaxUploader(const ComponentFolder& folder, const KeyStore& keys, long timeoutMs,
                         std::chrono::milliseconds lockWait)
    : folder_(folder), keys_(keys), timeoutMs_(timeoutMs), lockWait_(lockWait) {}

// Each call reads a fresh ledger without taking the lock, so the list can change right after it is
// returned.
std::vector<std::string> TaxUploader::sentNames(const std::string& serial) const {
    return UploadLedger(folder_.uploadFolder(), serial).sent();
}

std::vector<std::string> TaxUploader::setAsideNames(const std::string& serial) const {
    return UploadLedger(folder_.uploadFolder(), serial).setAsideNames();
}

// A Z counts as pending when its "_c.txt" name parses, carries this serial, is not in the sent
// list and has no answer file.
std::vector<std::string> TaxUploader::pendingZFiles(const std::string& serial) const {
    UploadLedger ledger(folder_.uploadFolder(), serial);
    auto sent = ledger.sent();
    std::vector<std::string> pending;
    for (const auto& name : listFiles(folder_.signatureFolder(), "*_c.txt")) {
        auto parts = parseSignatureFileName(name);
        if (!parts || parts->serial != serial) continue;
        if (std::find(sent.begin(), sent.end(), name) == sent.end() && !ledger.setAside(name)) pending.push_back(name);
    }
    return pending;
}

UploadOutcome TaxUploader::send(const std::string& serial, const std::string& webServer, bool contactWhenIdle) const {
    UploadOutcome outcome;
    // A blank server address or an empty serial fails before any lock or file is touched.
    if (trim(webServer).empty() || serial.empty()) {
        outcome.code = kUploadNoServer;
        outcome.detail = serial.empty() ? "Δεν δόθηκε αριθμός μηχανισμού" : "Δεν έχει οριστεί διεύθυνση webServer";
        return outcome;
    }
    // One sender per device at a time: what is pending is read, sent and
    // noted under the lock, so a Z two uploaders both see goes once.
    UploadLedger ledger(folder_.uploadFolder(), serial);
    // The lock result stays in `lock` until send returns, so it covers pendingZFiles, every
    // exchange and every ledger write.
    auto lock = ledger.lock(lockWait_);
    if (!lock) {
        outcome.code = kUploadBusy;
        outcome.detail = "Τα αρχεία της ΕΑΦΔΣΣ " + serial + " στέλνονται ήδη από άλλο πρόγραμμα (" + lock.error() + ")";
        return outcome;
    }
    fs::path folder = folder_.signatureFolder();
    std::vector<std::string> zFiles = pendingZFiles(serial);
    if (zFiles.empty() && !contactWhenIdle) {
        outcome.code = kUploadNothingPending;
        return outcome;
    }
    std::vector<std::string> eFiles = listFiles(folder, serial + "*_e.txt");
    std::optional<std::string> key = keys_.load(serial);

    // finish is called before the HMAC, so the signature covers exactly the bytes sent. A
    // transport failure yields an Exchange with no answer and status 0.
    auto exchange = [&](MultipartBody& body, const std::optional<std::string>& idempotencyKey) {
        HttpRequest request;
        request.url = withScheme(webServer);
        request.contentType = body.contentType();
        request.body = body.finish();
        request.timeoutMs = timeoutMs_;
        request.headers.push_back("X-Quon-Serial: " + serial);
        if (idempotencyKey) request.headers.push_back("Idempotency-Key: " + *idempotencyKey);
        if (key) request.headers.push_back("X-Quon-Signature: hmac-sha256=" + hmacSha256Hex(*key, request.body));
        Exchange result;
        auto answer = httpPost(request);
        if (!answer) {
            result.failure = answer.error();
            return result;
        }
        result.status = answer->status;
        result.answer = judgeTaxAnswer(answer->status, answer->body);
        result.kept = "HTTP " + std::to_string(answer->status) + "\r\n" + answer->body.substr(0, 4096);
        return result;
    };
    // An exchange that did not deliver ends the round: the server is down,
    // busy, misaddressed or not a tax server, and every file waits.
    auto endRound = [&](const Exchange& result) {
        // A missing answer reports kUploadUnreachable and NotTaxServer reports
        // kUploadNotTaxServer. Any other verdict reports kUploadRefused: that is TryLater, or,
        // after an idle contact, Refused. Entries already in outcome.sent and outcome.refused from
        // earlier Zs of this round are returned with it.
        if (!result.answer) {
            outcome.code = kUploadUnreachable;
            outcome.detail = result.failure;
        } else {
            outcome.code = result.answer->verdict == TaxVerdict::NotTaxServer ? kUploadNotTaxServer : kUploadRefused;
            outcome.detail = result.answer->summary;
        }
        return outcome;
    };

    bool answered = false;
    // pendingZFiles kept only names that parse, so z below always holds a value.
    for (const std::string& zFile : zFiles) {
        auto z = parseSignatureFileName(zFile);
        std::vector<std::pair<std::string, std::string>> files;
        // The Z file comes first, then its E files in listing order; this order is both the part
        // order and the hash order.
        std::vector<std::string> names{zFile};
        for (const auto& e : eFiles) {
            auto parts = parseSignatureFileName(e);
            // The file pattern matches by serial prefix only. The parsed serial and Z number
            // filter the files here, so of the serials 12 and 123, neither takes the other's
            // files.
            if (parts && parts->serial == serial && parts->zNumber == z->zNumber) names.push_back(e);
        }
        MultipartBody body;
        for (const auto& name : names) {
            auto bytes = readFile(folder / name);
            // A file that cannot be read, or that holds the boundary, stops the whole round. The
            // detail is the read error, or the file name in the boundary case.
            if (!bytes || body.holdsBoundary(*bytes)) {
                outcome.code = kUploadFilesUnreadable;
                outcome.detail = bytes ? name : bytes.error();
                return outcome;
            }
            files.emplace_back(name, std::move(*bytes));
        }
        // The key is computed from the files alone and goes out both as the "key" field and as the
        // Idempotency-Key header.
        const std::string zKey = uploadKey(serial, z->zNumber, files);
        body.field("serial", serial);
        body.field("z", std::to_string(z->zNumber));
        body.field("key", zKey);
        for (const auto& [name, bytes] : files) body.file(name, bytes);

        Exchange result = exchange(body, zKey);
        if (!result.answer || (!delivered(result.answer->verdict) && result.answer->verdict != TaxVerdict::Refused))
            return endRound(result);
        answered = true;
        if (result.answer->verdict == TaxVerdict::Refused) {
            // The Z is set aside with the status and the body excerpt. If that write fails, the
            // round stops and the Z stays pending for the next call.
            if (auto kept = ledger.setAside(zFile, result.kept); !kept) {
                outcome.code = kUploadLedgerFailed;
                outcome.detail = kept.error();
                return outcome;
            }
            outcome.refused.push_back({zFile, result.status, result.answer->summary});
            continue;
        }
        // Each delivered Z overwrites the interval, so the last delivered answer's minutes win.
        outcome.intervalMinutes = result.answer->minutes;
        if (auto noted = ledger.noteSent(zFile); !noted) {
            // The server has the files; the key makes a repeat harmless,
            // losing track silently is not.
            outcome.code = kUploadLedgerFailed;
            outcome.detail = noted.error();
            return outcome;
        }
        // Records the Z file together with all its E files, so sent counts files, not Zs.
        outcome.sent.insert(outcome.sent.end(), names.begin(), names.end());
    }
    // Reached only with contactWhenIdle, since an empty list without it returned earlier. This
    // request carries no idempotency key, and its success code stays kUploadNothingPending.
    if (zFiles.empty()) {
        MultipartBody body;
        body.field("serial", serial);
        Exchange result = exchange(body, std::nullopt);
        if (!result.answer || !delivered(result.answer->verdict)) return endRound(result);
        outcome.intervalMinutes = result.answer->minutes;
        outcome.code = kUploadNothingPending;
        return outcome;
    }
    // Every Z refused: the server answered, but named no time to call again.
    if (outcome.sent.empty() && answered) outcome.intervalMinutes = kDefaultIntervalMinutes;
    outcome.code = kUploadSent;
    return outcome;
}

}  // namespace quon::component
