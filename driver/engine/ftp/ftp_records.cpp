/*
 * Keeps one record file per FTP source, named by a hash of the source, in CRLF-separated text that
 * record writes and find reads back, with an empty pending marker beside it. forget removes both
 * files. newSigningId derives a fresh 32-character ID from the content hash, size, time and
 * process.
 */
#include "driver/engine/ftp/ftp_records.h"

#include <chrono>
#include <unistd.h>

#include "common/number_text.h"
#include "common/private_files.h"
#include "common/sha1.h"
#include "common/text_file.h"
#include "driver/engine/pickup/spool_folder.h"

namespace quon {
namespace fs = std::filesystem;

namespace {

// The first 32 of the 40 hex digits of a SHA-1.
constexpr std::size_t kSigningIdLength = 32;

const char* word(FtpRecord::State state) {
    switch (state) {
        case FtpRecord::State::Signing: return "signing";
        case FtpRecord::State::Answered: return "answered";
        case FtpRecord::State::Spooled: return "spooled";
        case FtpRecord::State::Deleted: return "deleted";
    }
    return "signing";
}

// The inverse of word; an unknown word makes find treat the record as absent.
std::optional<FtpRecord::State> stateOf(const std::string& text) {
    for (auto state :
         {FtpRecord::State::Signing, FtpRecord::State::Answered, FtpRecord::State::Spooled, FtpRecord::State::Deleted})
        if (text == word(state)) return state;
    return std::nullopt;
}

}  // namespace

fs::path ftpPinFolder(const fs::path& drive) { return bboxFolder(drive) / "FtpPins"; }

FtpRecords::FtpRecords(fs::path folder) : folder_(std::move(folder)) {}

// Named by a hash of the source: the password is not part of it, and the
// record's file name says nothing of the server.
fs::path FtpRecords::pathOf(const FtpSource& s) const {
    Sha1 sha;
    // The newline between fields keeps server "ab" with user "c" from hashing like server "a" with
    // user "bc".
    sha.update(s.account.server).update("\n").update(s.account.user).update("\n").update(s.folder).update("\n");
    sha.update(s.file);
    return folder_ / sha.finishHex();
}

std::optional<FtpRecord> FtpRecords::find(const FtpSource& source) const {
    auto text = readFile(pathOf(source));
    if (!text) return std::nullopt;
    std::string_view rest = *text;
    // Five CRLF-ended fields: state, size, SHA-1, signing ID and time; whatever follows them is
    // the answer, kept byte for byte.
    std::string fields[5];
    for (std::string& field : fields) {
        const std::size_t end = rest.find(kCrLf);
        if (end == std::string_view::npos) return std::nullopt;
        field = std::string(rest.substr(0, end));
        rest.remove_prefix(end + kCrLf.size());
    }
    auto state = stateOf(fields[0]);
    auto size = parseWholeNumber(fields[1]);
    // An unknown state, or a size that is not a whole number or is negative, makes the whole
    // record unreadable.
    if (!state || !size || *size < 0) return std::nullopt;
    std::optional<std::int64_t> modified;
    // An empty time field stands for a time the server did not give.
    if (!fields[4].empty()) {
        auto seconds = parseWholeNumber(fields[4]);
        if (!seconds) return std::nullopt;
        modified = *seconds;
    }
    return FtpRecord{*state, static_cast<std::uint64_t>(*size), fields[2], fields[3], modified, std::string(rest)};
}

bool FtpRecords::record(const FtpSource& source, const FtpRecord& e) {
    if (!makePrivateFolder(folder_)) return false;
    const std::string crlf(kCrLf);
    // The head mirrors what find parses, so a record written here reads back with the same fields.
    const std::string head = word(e.state) + crlf + std::to_string(e.size) + crlf + e.sha1 + crlf + e.signingId + crlf +
                             (e.modified ? std::to_string(*e.modified) : std::string()) + crlf;
    return replacePrivateFile(pathOf(source), {head, e.answer}).ok();
}

void FtpRecords::forget(const FtpSource& source) {
    std::error_code ec;
    // Removal errors are ignored: a file that is already gone is what forget wants.
    fs::remove(pathOf(source), ec);
    fs::remove(pendingMarker(source), ec);
}

fs::path FtpRecords::pendingMarker(const FtpSource& source) const {
    fs::path marker = pathOf(source);
    // The marker shares the record's hashed name, with ".pending" appended.
    marker += ".pending";
    return marker;
}

bool FtpRecords::makePendingMarker(const FtpSource& source) {
    return makePrivateFolder(folder_) && replacePrivateFile(pendingMarker(source), "").ok();
}

bool FtpRecords::pending(const FtpSource& source) const {
    std::error_code ec;
    return fs::exists(pendingMarker(source), ec);
}

std::string FtpRecords::newSigningId(const FtpRecord& e) {
    const auto now = std::chrono::system_clock::now().time_since_epoch();
    Sha1 sha;
    sha.update(e.sha1).update("\n").update(std::to_string(e.size)).update("\n");
    // The time in nanoseconds and the process ID make two IDs for the same content differ.
    sha.update(std::to_string(std::chrono::duration_cast<std::chrono::nanoseconds>(now).count()));
    sha.update("\n").update(std::to_string(::getpid()));
    return sha.finishHex().substr(0, kSigningIdLength);
}

}  // namespace quon
