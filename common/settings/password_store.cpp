/*
 * Keeps the two level passwords of cmb.res as salted PBKDF2-SHA256 records and checks typed text
 * against them. readRecords loads the whole file without blocking and refuses anything but a
 * regular file. readPassword cuts one level's 255-byte field out of that text. savePassword
 * rewrites one 259-byte record in memory and replaces the file through replacePrivateFile.
 * checkPassword parses the field with parseRecord and derives the hash again with the stored salt
 * and round count. passwordFileProblem and passwordsEmpty build on readRecords and readPassword,
 * so they see the file exactly as the login does.
 */
#include "common/settings/password_store.h"

#include <cerrno>
#include <charconv>
#include <cstdint>
#include <cstring>
#include <fcntl.h>
#include <grp.h>
#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <openssl/rand.h>
#include <optional>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

#include "common/private_files.h"
#include "common/result.h"
#include "common/unique_fd.h"

namespace quon {
namespace fs = std::filesystem;

namespace {

// A written field is about 90 bytes for 300000 rounds: 13 for the scheme, 6 digits, 24 base64
// characters of salt, 44 of hash and 3 "$", all within the 255-byte field.
constexpr std::string_view kScheme = "pbkdf2-sha256";
constexpr std::size_t kSaltSize = 16;
constexpr std::size_t kHashSize = 32;
// A record asking for more rounds than this is not one this program wrote;
// it is refused rather than left to hold up the login.
constexpr unsigned long kMostIterations = 5'000'000;

bool validLevel(int level) { return level == kAdministratorLevel || level == kOperatorLevel; }
// Level 1 starts at byte 0 and level 2 at byte 259; each password field starts 4 bytes later,
// after the level number.
std::size_t recordOffset(int level) { return static_cast<std::size_t>(level - 1) * kPasswordRecordSize; }

// Neither all-0xFF nor all-NUL text has a "$" or the scheme name, so parseRecord rejects both and
// no typed text matches.
std::string unreadable() { return std::string(kPasswordFieldSize, '\xFF'); }
std::string neverWritten() { return std::string(kPasswordFieldSize, '\0'); }

// The whole file, when it is a regular file that can be read; an empty text
// for a missing one (created empty, as opening the file to read does). A
// folder, a pipe or a device in its place is unreadable; opening never waits.
// A failure names the file and why.
Result<std::string> readRecords(const fs::path& file) {
    auto failed = [&file](const std::string& why) { return Result<std::string>::failure(file.string() + ": " + why); };
    // O_NONBLOCK keeps the open from waiting for a writer when a pipe stands in the file's place.
    UniqueFd fd(::open(file.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC));
    if (fd.get() < 0) {
        if (errno != ENOENT) return failed(std::strerror(errno));
        // A file that is not there holds no password, whether or not it can be made.
        const int made = openPrivateDescriptor(file, O_WRONLY | O_EXCL);
        if (made >= 0) ::close(made);
        return std::string();
    }
    struct stat st {};
    if (::fstat(fd.get(), &st) != 0) return failed(std::strerror(errno));
    // The type is checked on the open descriptor, so the object checked is the one read.
    if (!S_ISREG(st.st_mode)) return failed("not a file");
    std::string bytes;
    char buffer[4096];
    for (;;) {
        const ssize_t n = ::read(fd.get(), buffer, sizeof buffer);
        if (n == 0) break;
        if (n < 0) {
            // A read interrupted by a signal is retried rather than reported.
            if (errno == EINTR) continue;
            return failed(std::strerror(errno));
        }
        bytes.append(buffer, static_cast<std::size_t>(n));
    }
    return bytes;
}

// The name of the group that owns `file`, when it has one.
std::string groupOf(const fs::path& file) {
    struct stat st {};
    if (::stat(file.c_str(), &st) != 0) return {};
    std::vector<char> buffer(4096);
    group entry{};
    group* found = nullptr;
    // Gives empty on any failure, including a group entry larger than the 4096-byte buffer.
    if (::getgrgid_r(st.st_gid, &entry, buffer.data(), buffer.size(), &found) != 0 || !found) return {};
    return found->gr_name;
}

std::string base64(const unsigned char* data, std::size_t size) {
    // Four characters per started three bytes: 16 salt bytes give 24 characters and 32 hash bytes
    // give 44.
    std::string text(4 * ((size + 2) / 3), '\0');
    const int written = EVP_EncodeBlock(reinterpret_cast<unsigned char*>(text.data()), data, static_cast<int>(size));
    text.resize(static_cast<std::size_t>(written));
    return text;
}

// Exactly `size` bytes from their base64 text, or nothing.
std::optional<std::string> unbase64(std::string_view text, std::size_t size) {
    if (text.size() != 4 * ((size + 2) / 3)) return std::nullopt;
    std::string bytes(text.size() / 4 * 3, '\0');
    // EVP_DecodeBlock counts padding as decoded zero bytes. A 24-character salt decodes to 18,
    // less its two "=" gives 16, which matches kSaltSize.
    const int decoded = EVP_DecodeBlock(reinterpret_cast<unsigned char*>(bytes.data()),
                                        reinterpret_cast<const unsigned char*>(text.data()),
                                        static_cast<int>(text.size()));
    if (decoded < 0) return std::nullopt;
    const std::size_t padding = text.size() - text.find_last_not_of('=') - 1;
    if (static_cast<std::size_t>(decoded) - padding != size) return std::nullopt;
    bytes.resize(size);
    return bytes;
}

// The int casts hold because the rounds never exceed kMostIterations, and the salt and the
// 20-character-limited passwords are small.
std::optional<std::string> derive(std::string_view password, std::string_view salt, unsigned long iterations) {
    std::string hash(kHashSize, '\0');
    if (PKCS5_PBKDF2_HMAC(password.data(), static_cast<int>(password.size()),
                          reinterpret_cast<const unsigned char*>(salt.data()), static_cast<int>(salt.size()),
                          static_cast<int>(iterations), EVP_sha256(), static_cast<int>(hash.size()),
                          reinterpret_cast<unsigned char*>(hash.data())) != 1)
        return std::nullopt;
    return hash;
}

struct StoredHash {
    unsigned long iterations;
    std::string salt;
    std::string hash;
};

// The fields of a record this program wrote; nothing for any other record.
std::optional<StoredHash> parseRecord(std::string_view record) {
    // The space padding is stripped first; the text must then split into exactly four
    // "$"-separated fields. Fewer fields, an empty rounds field or extra text gives nothing.
    const std::size_t end = record.find_last_not_of(' ');
    if (end == std::string_view::npos) return std::nullopt;
    std::string_view text = record.substr(0, end + 1);
    auto field = [&text]() -> std::optional<std::string_view> {
        if (text.empty()) return std::nullopt;
        const std::size_t dollar = text.find('$');
        const std::string_view f = text.substr(0, dollar);
        text = dollar == std::string_view::npos ? std::string_view() : text.substr(dollar + 1);
        return f;
    };
    const auto scheme = field();
    const auto rounds = field();
    const auto salt = field();
    const auto hash = field();
    if (!scheme || *scheme != kScheme || !rounds || !salt || !hash || !text.empty()) return std::nullopt;
    StoredHash stored{};
    // from_chars must consume the whole rounds field, so "300000x" is refused, as is 0 or more
    // than kMostIterations.
    const auto [rest, error] = std::from_chars(rounds->data(), rounds->data() + rounds->size(), stored.iterations);
    if (error != std::errc() || rest != rounds->data() + rounds->size() || stored.iterations == 0 ||
        stored.iterations > kMostIterations)
        return std::nullopt;
    auto saltBytes = unbase64(*salt, kSaltSize);
    auto hashBytes = unbase64(*hash, kHashSize);
    if (!saltBytes || !hashBytes) return std::nullopt;
    stored.salt = std::move(*saltBytes);
    stored.hash = std::move(*hashBytes);
    return stored;
}

// Characters, not bytes: the window counts what it shows.
std::size_t characterCount(std::string_view utf8) {
    std::size_t count = 0;
    for (const char c : utf8)
        if ((static_cast<unsigned char>(c) & 0xC0) != 0x80) ++count;
    return count;
}

std::string levelBytes(int level) {
    const auto v = static_cast<std::uint32_t>(level);
    // Little-endian: level 2 gives the bytes 02 00 00 00, as the header's record layout requires.
    return {static_cast<char>(v & 0xFF), static_cast<char>((v >> 8) & 0xFF), static_cast<char>((v >> 16) & 0xFF),
            static_cast<char>((v >> 24) & 0xFF)};
}

}  // namespace

std::string readPassword(const fs::path& appFolder, int level) {
    if (!validLevel(level)) return unreadable();
    const auto records = readRecords(appFolder / kPasswordFileName);
    if (!records) return unreadable();
    // What lies beyond the end of the file was never written.
    std::string field = neverWritten();
    const std::size_t start = recordOffset(level) + 4;
    // A short file keeps what it has. For a 300-byte file, level 2's field starts at 263, so 37
    // bytes are copied and the other 218 stay NUL. The guard keeps substr from throwing on a start
    // beyond the end.
    if (records->size() > start) {
        const std::string_view present = std::string_view(*records).substr(start, kPasswordFieldSize);
        field.replace(0, present.size(), present);
    }
    return field;
}

int savePassword(const fs::path& appFolder, int level, std::string_view text, unsigned iterations) {
    // All limits are checked before the file is touched, so a refused call changes nothing.
    if (!validLevel(level) || characterCount(text) > kPasswordMaxCharacters || iterations == 0 ||
        iterations > kMostIterations)
        return -1;
    const fs::path file = appFolder / kPasswordFileName;
    // The file is read first so that the other level's record is written back as it was.
    auto records = readRecords(file);
    if (!records) return -1;

    unsigned char salt[kSaltSize];
    if (RAND_bytes(salt, sizeof salt) != 1) return -1;
    const std::string_view saltView(reinterpret_cast<const char*>(salt), sizeof salt);
    const auto hash = derive(text, saltView, iterations);
    if (!hash) return -1;
    std::string field = std::string(kScheme) + "$" + std::to_string(iterations) + "$" + base64(salt, sizeof salt) +
                        "$" + base64(reinterpret_cast<const unsigned char*>(hash->data()), hash->size());
    field.resize(kPasswordFieldSize, ' ');

    const std::size_t offset = recordOffset(level);
    // A short file is padded with NULs, so saving level 2 into an empty file leaves level 1 as 259
    // NULs, which reads as never written.
    if (records->size() < offset + kPasswordRecordSize) records->resize(offset + kPasswordRecordSize, '\0');
    records->replace(offset, kPasswordRecordSize, levelBytes(level) + field);
    return replacePrivateFile(file, *records).ok() ? 0 : -1;
}

bool checkPassword(const fs::path& appFolder, int level, std::string_view text) {
    // A text over the limit is refused before any hashing or file read.
    if (characterCount(text) > kPasswordMaxCharacters) return false;
    const auto stored = parseRecord(readPassword(appFolder, level));
    if (!stored) return false;
    const auto typed = derive(text, stored->salt, stored->iterations);
    // Both hashes are 32 bytes, so the comparison's time does not depend on where they differ.
    return typed && CRYPTO_memcmp(typed->data(), stored->hash.data(), kHashSize) == 0;
}

std::optional<std::string> passwordFileProblem(const fs::path& appFolder) {
    const fs::path file = appFolder / kPasswordFileName;
    auto records = readRecords(file);
    // A missing file reads as empty here, so it reports no problem.
    if (records) return std::nullopt;
    const std::string group = groupOf(file);
    return records.error() + (group.empty() ? std::string() : " (group " + group + ")");
}

// An unreadable file gives all-0xFF fields rather than NULs, so it never counts as empty.
bool passwordsEmpty(const fs::path& appFolder) {
    return readPassword(appFolder, kAdministratorLevel) == neverWritten() &&
           readPassword(appFolder, kOperatorLevel) == neverWritten();
}

}  // namespace quon
