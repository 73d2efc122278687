/*
 * Parses "FTP:" items of the source list into their six fields, and derives the answer files' base
 * name and a printable form of a source.
 */
#include "driver/engine/ftp/ftp_source.h"

#include <vector>

#include "common/number_text.h"

namespace quon {

namespace {
constexpr std::string_view kPrefix = "FTP:";
constexpr std::size_t kMaxServerLength = 255;
constexpr std::size_t kMaxFileNameLength = 99;
}  // namespace

std::optional<FtpSource> parseFtpSource(std::string_view item) {
    if (!isFtpSource(item)) return std::nullopt;
    // The split starts right after the four-character prefix.
    const std::vector<std::string> fields = splitList(std::string(item.substr(kPrefix.size())), '|');
    if (fields.size() < 6 || fields[0].size() > kMaxServerLength) return std::nullopt;
    FtpSource source;
    source.account = {fields[0], fields[1], fields[2]};
    source.folder = fields[3];
    source.file = fields[4];
    source.localPath = fields[5];
    return source;
}

std::string answerBaseName(const std::string& localPath) {
    const std::size_t slash = localPath.rfind('/');
    std::string name = slash == std::string::npos ? localPath : localPath.substr(slash + 1);
    // The name is cut to 99 characters before the dot is sought: "/in/sale.v1.txt" gives "sale",
    // and a name with no dot is kept whole.
    if (name.size() > kMaxFileNameLength) name.resize(kMaxFileNameLength);
    return name.substr(0, name.find('.'));
}

std::string describeFtpSource(const FtpSource& source) {
    return "ftp://" + source.account.user + "@" + source.account.server + "/" + source.folder + "/" + source.file;
}

}  // namespace quon
