#include "component/tax_upload.h"

#include <algorithm>
#include <random>

#include "common/number_text.h"
#include "common/paths.h"
#include "common/text_file.h"
#include "common/wildcard.h"
#include "component/http_post.h"
#include "component/signature_files.h"

namespace fs = std::filesystem;

namespace quon::component {
namespace {

std::string newBoundary() {
    std::random_device random;
    static const char* hex = "0123456789abcdef";
    std::string boundary = "quon-";
    for (int i = 0; i < 32; ++i) boundary += hex[random() & 15];
    return boundary;
}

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
    bool holdsBoundary(const std::string& bytes) const { return bytes.find(boundary_) != std::string::npos; }

private:
    std::string boundary_;
    std::string body_;
};

int intervalFrom(const std::string& body) {
    auto lines = splitLines(body);
    std::optional<long long> minutes = lines.empty() ? std::nullopt : parseWholeNumber(lines[0]);
    if (!minutes || *minutes < 0) return kDefaultIntervalMinutes;
    return static_cast<int>(std::min<long long>(*minutes, kMaxIntervalMinutes));
}

}  // namespace

TaxUploader::TaxUploader(const ComponentFolder& folder, const KeyStore& keys, long timeoutMs)
    : folder_(folder), keys_(keys), timeoutMs_(timeoutMs) {}

std::vector<std::string> TaxUploader::sentNames(const std::string& serial) const {
    auto lines = readLines(folder_.uploadFolder() / (fileNameOf(serial) + ".sent"));
    return lines ? *lines : std::vector<std::string>{};
}

bool TaxUploader::noteSent(const std::string& serial, const std::vector<std::string>& names) const {
    auto all = sentNames(serial);
    all.insert(all.end(), names.begin(), names.end());
    if (!makeSurePathExists(folder_.uploadFolder().string() + "/")) return false;
    return replaceFile(folder_.uploadFolder() / (fileNameOf(serial) + ".sent"), joinCrLf(all)).ok();
}

std::vector<std::string> TaxUploader::pendingZFiles(const std::string& serial) const {
    auto sent = sentNames(serial);
    std::vector<std::string> pending;
    for (const auto& name : listFiles(folder_.signatureFolder(), "*_c.txt")) {
        auto parts = parseSignatureFileName(name);
        if (!parts || parts->serial != serial) continue;
        if (std::find(sent.begin(), sent.end(), name) == sent.end()) pending.push_back(name);
    }
    return pending;
}

UploadOutcome TaxUploader::send(const std::string& serial, const std::string& webServer, bool contactWhenIdle) const {
    UploadOutcome outcome;
    if (trim(webServer).empty() || serial.empty()) {
        outcome.code = kUploadNoServer;
        outcome.detail = serial.empty() ? "Δεν δόθηκε αριθμός μηχανισμού" : "Δεν έχει οριστεί διεύθυνση webServer";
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

    // One exchange per Z; with nothing pending, one exchange without files.
    std::vector<std::optional<std::string>> rounds(zFiles.begin(), zFiles.end());
    if (rounds.empty()) rounds.push_back(std::nullopt);
    for (const auto& zFile : rounds) {
        MultipartBody body;
        body.field("serial", serial);
        std::vector<std::string> names;
        if (zFile) {
            auto z = parseSignatureFileName(*zFile);
            body.field("z", std::to_string(z->zNumber));
            names.push_back(*zFile);
            for (const auto& e : eFiles) {
                auto parts = parseSignatureFileName(e);
                if (parts && parts->serial == serial && parts->zNumber == z->zNumber) names.push_back(e);
            }
        }
        for (const auto& name : names) {
            auto bytes = readFile(folder / name);
            if (!bytes || body.holdsBoundary(*bytes)) {
                outcome.code = kUploadFilesUnreadable;
                outcome.detail = bytes ? name : bytes.error();
                return outcome;
            }
            body.file(name, *bytes);
        }
        HttpRequest request;
        request.url = withScheme(webServer);
        request.contentType = body.contentType();
        request.body = body.finish();
        request.timeoutMs = timeoutMs_;
        request.headers.push_back("X-Quon-Serial: " + serial);
        if (key) request.headers.push_back("X-Quon-Signature: hmac-sha256=" + hmacSha256Hex(*key, request.body));
        auto answer = httpPost(request);
        if (!answer) {
            outcome.code = kUploadUnreachable;
            outcome.detail = answer.error();
            return outcome;
        }
        if (answer->status < 200 || answer->status > 299) {
            outcome.code = kUploadRefused;
            outcome.detail = "HTTP " + std::to_string(answer->status);
            return outcome;
        }
        outcome.intervalMinutes = intervalFrom(answer->body);
        if (!zFile) continue;
        if (!noteSent(serial, {*zFile})) {
            // The server has the files; sending them again later is harmless,
            // losing track silently is not.
            outcome.code = kUploadLedgerFailed;
            outcome.detail = folder_.uploadFolder().string();
            return outcome;
        }
        outcome.sent.insert(outcome.sent.end(), names.begin(), names.end());
    }
    outcome.code = zFiles.empty() ? kUploadNothingPending : kUploadSent;
    return outcome;
}

}  // namespace quon::component
