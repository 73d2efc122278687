/*
 * Keeps per-port signing records on disk in the component's private folder. A ".journal" file
 * holds a header (id, digest, total before, serial, e-record, length) and the document. open
 * writes it and clear removes it, so pending can return an entry left behind, and setAside moves a
 * damaged one away. keepUnwritten stores a signature, its Z number, e-record and document as a
 * ".unwritten" file; these are listed in counter order and removed one by one. A ".z" file holds a
 * pending Z number for a port, and PortLock serialises programs sharing a port through a lock
 * file.
 */
#include "component/sign_journal.h"

#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include "common/number_text.h"
#include "common/paths.h"
#include "common/private_files.h"
#include "common/text_file.h"
#include "component/component_folder.h"
#include "component/e_record.h"
#include "component/signature_line.h"

namespace fs = std::filesystem;

namespace quon::component {
namespace {

// Header lines "key=value" CR LF, an empty line, then the document bytes.
constexpr std::string_view kMagic = "quon-sign-journal 1";
constexpr std::string_view kUnwrittenMagic = "quon-unwritten-files 1";
constexpr std::string_view kUnwrittenSuffix = ".unwritten";

// The header lines and the document of a journal file; nothing when it has
// no header, or its document is not as long as it says.
struct JournalText {
    std::vector<std::string> header;
    std::string document;
};
std::optional<JournalText> splitJournalText(std::string text) {
    // Only the first CR LF CR LF splits the text, so the same sequence inside the document stays
    // in it. Callers then compare the document's size with the length= header.
    std::size_t end = text.find("\r\n\r\n");
    if (end == std::string::npos) return std::nullopt;
    JournalText parts{splitLines(std::string_view(text).substr(0, end)), {}};
    text.erase(0, end + 4);  // in place: the document may be hundreds of megabytes
    parts.document = std::move(text);
    return parts;
}

// The erecord= line's value: the e-file line without its serial and line end.
std::string eRecordValue(const std::string& serial, const ERecord& record) {
    std::string line = formatERecordLine(ERecordLine{serial, "", "", "", record});
    // formatERecordLine ends its line with CR LF, and cutting kCrLf.size() bytes leaves a value
    // that fits on one header line.
    line.resize(line.size() - kCrLf.size());
    return line;
}

std::optional<std::string> headerValue(const std::vector<std::string>& lines, std::string_view key) {
    // A key matches only when "=" follows it directly, so key "id" does not match a line "idx=5".
    // The first matching line wins.
    for (const auto& line : lines)
        if (line.size() > key.size() && line.compare(0, key.size(), key) == 0 && line[key.size()] == '=')
            return line.substr(key.size() + 1);
    return std::nullopt;
}

}  // namespace

std::string portBusyText(const std::string& port) {
    return "Η ΕΑΦΔΣΣ της θύρας " + port + " εξυπηρετεί άλλο πρόγραμμα: δοκιμάστε ξανά";
}

SignJournal::SignJournal(fs::path folder) : folder_(std::move(folder)) {}

SignJournal::PortLock::PortLock(const SignJournal& journal, const std::string& port, std::chrono::milliseconds wait) {
    (void)makePrivateFolder(journal.folder_);
    fs::path file = journal.folder_ / (fileNameOf(port) + ".lock");
    UniqueFd fd(openPrivateDescriptor(file, O_RDWR));
    // Without a lock file the signing still goes on: one program alone is the usual case.
    if (!fd) return;
    // held_ is true only when acquire succeeded, and lock_ then owns the descriptor. An unopened
    // lock file returns before either is set.
    auto lock = FileLock::acquire(std::move(fd), file, wait);
    held_ = lock.ok();
    if (held_) lock_.emplace(std::move(lock).value());
}

fs::path SignJournal::fileOf(const std::string& port) const { return folder_ / (fileNameOf(port) + ".journal"); }

Status SignJournal::open(const std::string& port, const JournalEntry& entry) {
    if (auto made = makePrivateFolder(folder_); !made) return made;
    // total= stores totalBefore and length= the document size. pending rejects the file unless
    // every key parses and the length matches.
    std::string header = joinCrLf({std::string(kMagic), "id=" + entry.id, "digest=" + entry.documentDigest,
                                   "total=" + std::to_string(entry.totalBefore), "serial=" + entry.serial,
                                   "erecord=" + eRecordValue(entry.serial, entry.record),
                                   "length=" + std::to_string(entry.document.size()), ""});
    // Header and document are passed as separate pieces, so the possibly large document is not
    // joined into one string here.
    return replacePrivateFile(fileOf(port), {header, entry.document});
}

Result<std::optional<JournalEntry>> SignJournal::pending(const std::string& port) const {
    using R = Result<std::optional<JournalEntry>>;
    fs::path file = fileOf(port);
    std::error_code ec;
    // Only a file that surely does not exist means no pending entry. An exists() error falls
    // through to the read, so a failure there becomes an error rather than an empty answer.
    if (!fs::exists(file, ec) && !ec) return std::optional<JournalEntry>{};
    auto text = readFile(file);
    if (!text) return R::failure(text.error());
    auto parts = splitJournalText(std::move(*text));
    if (!parts) return R::failure(file.string() + ": damaged signing journal");
    const auto& lines = parts->header;
    auto id = headerValue(lines, "id");
    auto digest = headerValue(lines, "digest");
    auto total = headerValue(lines, "total");
    auto serial = headerValue(lines, "serial");
    auto eLine = headerValue(lines, "erecord");
    auto length = headerValue(lines, "length");
    std::optional<long long> totalNumber = total ? parseWholeNumber(*total) : std::nullopt;
    std::optional<long long> lengthNumber = length ? parseWholeNumber(*length) : std::nullopt;
    std::optional<ERecordLine> record = eLine ? parseERecordLine(*eLine) : std::nullopt;
    std::string& document = parts->document;
    // The first line must be the magic, every key must be present and parse, and the length must
    // equal the document's size. A file cut short is therefore reported as damaged instead of
    // being returned.
    if (lines.empty() || lines[0] != kMagic || !id || !digest || !totalNumber || !serial || !record || !lengthNumber ||
        static_cast<std::size_t>(*lengthNumber) != document.size())
        return R::failure(file.string() + ": damaged signing journal");
    return std::optional<JournalEntry>{
        JournalEntry{*id, *digest, *totalNumber, *serial, record->record, std::move(document)}};
}

namespace {

Status removeDurably(const fs::path& file) {
    std::error_code ec;
    fs::remove(file, ec);
    if (ec) return Status::failure(file.string() + ": " + ec.message());
    // Make the removal durable too, or a crash could bring the entry back.
    syncFolder(file.parent_path());
    return success();
}

}  // namespace

Status SignJournal::clear(const std::string& port) { return removeDurably(fileOf(port)); }

Status SignJournal::setAside(const std::string& port) {
    std::error_code ec;
    fs::path damaged = fileOf(port);
    // The content is kept under a ".damaged" suffix, which frees the journal name for the next
    // open.
    damaged += ".damaged";
    fs::rename(fileOf(port), damaged, ec);
    if (ec) return Status::failure(fileOf(port).string() + ": " + ec.message());
    return success();
}

Status SignJournal::keepUnwritten(const std::string& signature, long long zNumber, const ERecord& record,
                                  std::string_view document) {
    auto line = parseSignatureLine(signature);
    if (!line) return Status::failure("not a signature: " + signature);
    if (auto made = makePrivateFolder(folder_); !made) return made;
    std::string header = joinCrLf({std::string(kUnwrittenMagic), "signature=" + line->text(),
                                   "z=" + std::to_string(zNumber), "erecord=" + eRecordValue(line->serial, record),
                                   "length=" + std::to_string(document.size()), ""});
    // The total counter in eight digits: the names sort in signing order.
    return replaceFile(folder_ / (fileNameOf(line->serial) + "-" + line->totalCounter + std::string(kUnwrittenSuffix)),
                       {header, document});
}

std::vector<fs::path> SignJournal::unwritten() const {
    std::vector<fs::path> files;
    std::error_code ec;
    // Iteration stops quietly at the first error, so an unreadable folder gives an empty or
    // partial list.
    for (fs::directory_iterator it(folder_, ec), end; !ec && it != end; it.increment(ec)) {
        const std::string name = it->path().filename().string();
        if (name.size() > kUnwrittenSuffix.size() && name.ends_with(kUnwrittenSuffix)) files.push_back(it->path());
    }
    auto counter = [](const fs::path& file) {
        const std::string name = file.filename().string();
        // The key is the text after the last "-", so a "-" inside the serial part stays out of it.
        // The comparison is on text, which gives numeric order for counters of equal width.
        return name.substr(name.rfind('-') + 1);
    };
    std::sort(files.begin(), files.end(),
              [&](const fs::path& a, const fs::path& b) { return counter(a) < counter(b); });
    return files;
}

Result<UnwrittenFiles> SignJournal::readUnwritten(const fs::path& file) const {
    using R = Result<UnwrittenFiles>;
    auto text = readFile(file);
    if (!text) return R::failure(text.error());
    auto parts = splitJournalText(std::move(*text));
    if (!parts) return R::failure(file.string() + ": damaged journal file");
    const auto& lines = parts->header;
    auto signature = headerValue(lines, "signature");
    auto z = headerValue(lines, "z");
    auto eLine = headerValue(lines, "erecord");
    auto length = headerValue(lines, "length");
    std::optional<long long> zNumber = z ? parseWholeNumber(*z) : std::nullopt;
    std::optional<long long> lengthNumber = length ? parseWholeNumber(*length) : std::nullopt;
    std::optional<ERecordLine> record = eLine ? parseERecordLine(*eLine) : std::nullopt;
    // The signature must also parse as a signature line, as keepUnwritten required when it wrote
    // the file.
    if (lines.empty() || lines[0] != kUnwrittenMagic || !signature || !parseSignatureLine(*signature) || !zNumber ||
        !record || !lengthNumber || static_cast<std::size_t>(*lengthNumber) != parts->document.size())
        return R::failure(file.string() + ": damaged journal file");
    return UnwrittenFiles{*signature, *zNumber, record->record, std::move(parts->document)};
}

Status SignJournal::clearUnwritten(const fs::path& file) { return removeDurably(file); }

fs::path SignJournal::zFileOf(const std::string& port) const { return folder_ / (fileNameOf(port) + ".z"); }

Status SignJournal::openZ(const std::string& port, long long zNumber) {
    if (auto made = makePrivateFolder(folder_); !made) return made;
    // The Z file is one line: the number followed by CR LF. pendingZ reads only that first line.
    return replacePrivateFile(zFileOf(port), std::to_string(zNumber) + std::string(kCrLf));
}

std::optional<long long> SignJournal::pendingZ(const std::string& port) const {
    auto text = readFile(zFileOf(port));
    // A missing or unreadable Z file, an empty one, or a first line that is not a whole number all
    // mean no pending Z.
    if (!text) return std::nullopt;
    auto lines = splitLines(*text);
    if (lines.empty()) return std::nullopt;
    return parseWholeNumber(lines[0]);
}

Status SignJournal::clearZ(const std::string& port) { return removeDurably(zFileOf(port)); }

}  // namespace quon::component
