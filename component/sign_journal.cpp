#include "component/sign_journal.h"

#include <fcntl.h>
#include <sys/file.h>

#include <cerrno>
#include <unistd.h>

#include "common/number_text.h"
#include "common/paths.h"
#include "common/private_files.h"
#include "common/text_file.h"
#include "component/component_folder.h"
#include "component/e_record.h"

namespace fs = std::filesystem;

namespace quon::component {
namespace {

// Header lines "key=value" CR LF, an empty line, then the document bytes.
constexpr std::string_view kMagic = "quon-sign-journal 1";

std::optional<std::string> headerValue(const std::vector<std::string>& lines, std::string_view key) {
    for (const auto& line : lines)
        if (line.size() > key.size() && line.compare(0, key.size(), key) == 0 && line[key.size()] == '=')
            return line.substr(key.size() + 1);
    return std::nullopt;
}

}  // namespace

SignJournal::SignJournal(fs::path folder) : folder_(std::move(folder)) {}

SignJournal::PortLock::PortLock(const SignJournal& journal, const std::string& port) {
    (void)makePrivateFolder(journal.folder_);
    fs::path file = journal.folder_ / (fileNameOf(port) + ".lock");
    fd_ = openPrivateDescriptor(file, O_RDWR);
    // Without a lock file the signing still goes on: one program alone is the usual case.
    if (fd_ >= 0) {
        while (::flock(fd_, LOCK_EX) != 0 && errno == EINTR) {
        }
    }
}

SignJournal::PortLock::~PortLock() {
    if (fd_ >= 0) ::close(fd_);  // releases the lock
}

fs::path SignJournal::fileOf(const std::string& port) const { return folder_ / (fileNameOf(port) + ".journal"); }

Status SignJournal::open(const std::string& port, const JournalEntry& entry) {
    if (auto made = makePrivateFolder(folder_); !made) return made;
    ERecordLine e{entry.serial, "", "", "", entry.record};
    std::string eLine = formatERecordLine(e);
    eLine.resize(eLine.size() - kCrLf.size());
    std::string text = joinCrLf({std::string(kMagic), "id=" + entry.id, "digest=" + entry.documentDigest,
                                 "total=" + std::to_string(entry.totalBefore), "serial=" + entry.serial,
                                 "erecord=" + eLine, "length=" + std::to_string(entry.document.size()), ""});
    text += entry.document;
    return replacePrivateFile(fileOf(port), text);
}

Result<std::optional<JournalEntry>> SignJournal::pending(const std::string& port) const {
    using R = Result<std::optional<JournalEntry>>;
    fs::path file = fileOf(port);
    std::error_code ec;
    if (!fs::exists(file, ec) && !ec) return std::optional<JournalEntry>{};
    auto text = readFile(file);
    if (!text) return R::failure(text.error());
    std::size_t end = text->find("\r\n\r\n");
    if (end == std::string::npos) return R::failure(file.string() + ": damaged signing journal");
    auto lines = splitLines(std::string_view(*text).substr(0, end));
    auto id = headerValue(lines, "id");
    auto digest = headerValue(lines, "digest");
    auto total = headerValue(lines, "total");
    auto serial = headerValue(lines, "serial");
    auto eLine = headerValue(lines, "erecord");
    auto length = headerValue(lines, "length");
    std::optional<long long> totalNumber = total ? parseWholeNumber(*total) : std::nullopt;
    std::optional<long long> lengthNumber = length ? parseWholeNumber(*length) : std::nullopt;
    std::optional<ERecordLine> record = eLine ? parseERecordLine(*eLine) : std::nullopt;
    std::string document = text->substr(end + 4);
    if (lines.empty() || lines[0] != kMagic || !id || !digest || !totalNumber || !serial || !record || !lengthNumber ||
        static_cast<std::size_t>(*lengthNumber) != document.size())
        return R::failure(file.string() + ": damaged signing journal");
    return std::optional<JournalEntry>{JournalEntry{*id, *digest, *totalNumber, *serial, record->record, document}};
}

namespace {

Status removeDurably(const fs::path& file) {
    std::error_code ec;
    fs::remove(file, ec);
    if (ec) return Status::failure(file.string() + ": " + ec.message());
    // Make the removal durable too, or a crash could bring the entry back.
    int dir = ::open(file.parent_path().c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dir >= 0) {
        ::fsync(dir);
        ::close(dir);
    }
    return success();
}

}  // namespace

Status SignJournal::clear(const std::string& port) { return removeDurably(fileOf(port)); }

Status SignJournal::setAside(const std::string& port) {
    std::error_code ec;
    fs::path damaged = fileOf(port);
    damaged += ".damaged";
    fs::rename(fileOf(port), damaged, ec);
    if (ec) return Status::failure(fileOf(port).string() + ": " + ec.message());
    return success();
}

fs::path SignJournal::zFileOf(const std::string& port) const { return folder_ / (fileNameOf(port) + ".z"); }

Status SignJournal::openZ(const std::string& port, long long zNumber) {
    if (auto made = makePrivateFolder(folder_); !made) return made;
    return replacePrivateFile(zFileOf(port), std::to_string(zNumber) + std::string(kCrLf));
}

std::optional<long long> SignJournal::pendingZ(const std::string& port) const {
    auto text = readFile(zFileOf(port));
    if (!text) return std::nullopt;
    auto lines = splitLines(*text);
    if (lines.empty()) return std::nullopt;
    return parseWholeNumber(lines[0]);
}

Status SignJournal::clearZ(const std::string& port) { return removeDurably(zFileOf(port)); }

}  // namespace quon::component
