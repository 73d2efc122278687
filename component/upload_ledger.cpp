/*
 * Keeps a device's upload state as files in its upload folder: a CRLF-joined list of sent Z names,
 * a lock file, and one answer file per set-aside Z under Refused. Each read goes straight to the
 * files. Each write makes its folder first and then replaces the whole file through replaceFile.
 */
#include "component/upload_ledger.h"

#include <algorithm>

#include "common/paths.h"
#include "common/private_files.h"
#include "common/text_file.h"
#include "common/wildcard.h"
#include "component/component_folder.h"

namespace fs = std::filesystem;

namespace quon::component {
namespace {

constexpr std::string_view kAnswerSuffix = ".answer";

}  // namespace

UploadLedger::UploadLedger(fs::path uploadFolder, std::string serial)
    : folder_(std::move(uploadFolder)), serial_(std::move(serial)) {}

fs::path UploadLedger::sentFile() const { return folder_ / (fileNameOf(serial_) + ".sent"); }

fs::path UploadLedger::answerFile(const std::string& zFile) const {
    return refusedFolder() / (zFile + std::string(kAnswerSuffix));
}

Result<FileLock> UploadLedger::lock(std::chrono::milliseconds wait) const {
    // The folder is made first so the lock file has somewhere to live; acquire waits at most
    // `wait`.
    if (auto made = makePrivateFolder(folder_); !made) return Result<FileLock>::failure(made.error());
    return FileLock::acquire(folder_ / (fileNameOf(serial_) + ".lock"), wait);
}

Result<std::vector<std::string>> UploadLedger::readSent() const {
    std::error_code ec;
    // A sent list that does not exist yet reads as empty. An error while checking for it falls
    // through to readLines, which reports it.
    if (!fs::exists(sentFile(), ec) && !ec) return std::vector<std::string>{};
    auto lines = readLines(sentFile());
    if (!lines) return lines;
    std::vector<std::string> names = std::move(*lines);
    // A three-byte prefix on the first name is removed, so that name compares equal to the plain
    // file name.
    if (!names.empty() && names.front().rfind("\xEF\xBB\xBF", 0) == 0) names.front().erase(0, 3);
    return names;
}

std::vector<std::string> UploadLedger::sent() const {
    auto names = readSent();
    // Unlike noteSent, this turns a read failure into an empty list.
    return names ? std::move(*names) : std::vector<std::string>{};
}

bool UploadLedger::setAside(const std::string& zFile) const {
    std::error_code ec;
    // Any error while checking counts as not set aside.
    return fs::exists(answerFile(zFile), ec);
}

std::vector<std::string> UploadLedger::setAsideNames() const {
    std::vector<std::string> names;
    for (std::string name : listFiles(refusedFolder(), "*" + std::string(kAnswerSuffix))) {
        name.resize(name.size() - kAnswerSuffix.size());
        // A name is kept when it begins with the serial.
        if (name.rfind(serial_, 0) == 0) names.push_back(std::move(name));
    }
    return names;
}

Status UploadLedger::noteSent(const std::string& zFile) const {
    // A ledger that cannot be read is never rewritten from nothing.
    auto read = readSent();
    if (!read) return Status::failure(read.error());
    std::vector<std::string> all = std::move(*read);
    // A name already listed returns success without writing anything.
    if (std::find(all.begin(), all.end(), zFile) != all.end()) return success();
    all.push_back(zFile);
    if (auto made = makePrivateFolder(folder_); !made) return made;
    return replaceFile(sentFile(), joinCrLf(all));
}

Status UploadLedger::setAside(const std::string& zFile, const std::string& answer) const {
    if (auto made = makePrivateFolder(refusedFolder()); !made) return made;
    return replaceFile(answerFile(zFile), answer);
}

}  // namespace quon::component
