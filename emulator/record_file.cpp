/*
 * Stores key=value records as text files sealed with an HMAC-SHA1 of the body under a caller's
 * key. serialize writes one "key=value" line per entry in values_ order, then a final "seal="
 * line. parse finds the last seal line, checks it and only then splits the body. readRecord
 * reports an absent file as "missing". makeDurableFolder syncs the parent after creating a folder.
 */
#include "emulator/record_file.h"

#include <fcntl.h>
#include <unistd.h>

#include "common/private_files.h"
#include "common/sha1.h"
#include "common/text_file.h"

namespace quon::emulator {
namespace fs = std::filesystem;

namespace {
constexpr std::string_view kSeal = "seal=";

// Best effort: open or fsync failures are ignored.
void syncFolder(const fs::path& folder) {
    int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd >= 0) {
        ::fsync(fd);
        ::close(fd);
    }
}
}  // namespace

Record& Record::set(const std::string& key, const std::string& value) {
    values_[key] = value;
    return *this;
}

Record& Record::set(const std::string& key, long long value) { return set(key, std::to_string(value)); }

std::string Record::text(const std::string& key) const {
    auto it = values_.find(key);
    return it == values_.end() ? std::string() : it->second;
}

// The whole text must be a number: "12x" leaves used at 2 and gives nullopt, and out-of-range
// values throw and also give nullopt.
std::optional<long long> Record::number(const std::string& key) const {
    auto it = values_.find(key);
    if (it == values_.end() || it->second.empty()) return std::nullopt;
    try {
        std::size_t used = 0;
        long long value = std::stoll(it->second, &used);
        if (used != it->second.size()) return std::nullopt;
        return value;
    } catch (...) {
        return std::nullopt;
    }
}

std::string Record::serialize(const std::string& sealKey) const {
    std::string body;
    for (const auto& [key, value] : values_) body += key + "=" + value + "\n";
    // The seal covers the body exactly as written, including every line's newline.
    return body + std::string(kSeal) + hmacSha1Hex(sealKey, body) + "\n";
}

Result<Record> Record::parse(const std::string& bytes, const std::string& sealKey) {
    std::size_t sealAt = bytes.rfind("\n" + std::string(kSeal));
    // The seal must start a line, either the last line beginning "seal=" or the very start of the
    // file when the body is empty.
    sealAt = sealAt == std::string::npos ? (bytes.starts_with(kSeal) ? 0 : std::string::npos) : sealAt + 1;
    if (sealAt == std::string::npos) return Result<Record>::failure("no seal");
    std::string body = bytes.substr(0, sealAt);
    std::string seal = bytes.substr(sealAt + kSeal.size());
    // The single trailing newline is dropped before comparing, since serialize ends the seal line
    // with one.
    if (!seal.empty() && seal.back() == '\n') seal.pop_back();
    // The body is parsed only after its seal matches, so a wrong key or any change to the body
    // fails here.
    if (seal != hmacSha1Hex(sealKey, body)) return Result<Record>::failure("wrong seal");
    Record record;
    std::size_t start = 0;
    while (start < body.size()) {
        std::size_t end = body.find('\n', start);
        if (end == std::string::npos) end = body.size();
        std::string line = body.substr(start, end - start);
        std::size_t eq = line.find('=');
        if (eq == std::string::npos) return Result<Record>::failure("damaged line");
        // The key runs up to the first '='. The value may contain further '=' characters, and a
        // repeated key keeps its last value.
        record.values_[line.substr(0, eq)] = line.substr(eq + 1);
        start = end + 1;
    }
    return record;
}

Result<Record> readRecord(const fs::path& path, const std::string& sealKey) {
    std::error_code ec;
    // The "missing" text is what callers compare against to tell absence from damage.
    if (!fs::exists(path, ec)) return Result<Record>::failure("missing");
    auto bytes = readFile(path);
    if (!bytes) return Result<Record>::failure(bytes.error());
    return Record::parse(*bytes, sealKey);
}

Status writeRecord(const fs::path& path, const Record& record, const std::string& sealKey) {
    return replaceFile(path, record.serialize(sealKey));
}

Status makeDurableFolder(const fs::path& folder) {
    std::error_code ec;
    // An existing directory succeeds at once, without syncing its parent again.
    if (fs::is_directory(folder, ec)) return success();
    if (Status made = makePrivateFolder(folder); !made) return made;
    syncFolder(folder.parent_path());
    return success();
}

}  // namespace quon::emulator
