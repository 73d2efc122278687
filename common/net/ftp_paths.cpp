/*
 * Turns outside text (a server, a folder, a file name) into an FTP URL that can name only a host,
 * a port and escaped path names. checkedServer accepts a plain host or a bracketed IPv6 address,
 * either with an optional port, and hostAndPort then splits such an already checked text.
 * parseFolder and resolveFile refuse CR, LF and NUL through checkedName and build RemoteFolder and
 * RemoteFile values. folderUrl and fileUrl join these with escapeSegment applied to every name.
 */
#include "common/net/ftp_paths.h"

#include <algorithm>

namespace quon::ftp {
namespace {

// ASCII only, whatever the locale says about other bytes.
bool isDigit(char c) { return c >= '0' && c <= '9'; }
bool isLetterOrDigit(char c) { return isDigit(c) || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
bool isHexDigit(char c) { return isDigit(c) || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F'); }
bool isHostChar(char c) { return isLetterOrDigit(c) || c == '.' || c == '-' || c == '_'; }
bool isIpv6Char(char c) { return isHexDigit(c) || c == ':' || c == '.'; }

// At most five digits keeps std::stol from overflowing or throwing; "0" and "65536" fail the range
// check, while "00021" is taken as 21.
bool isPort(const std::string& digits) {
    if (digits.empty() || digits.size() > 5) return false;
    if (!std::all_of(digits.begin(), digits.end(), isDigit)) return false;
    const long port = std::stol(digits);
    return port >= 1 && port <= 65535;
}

// After the host: nothing, or ":" and a port.
bool isPortPart(const std::string& rest) { return rest.empty() || (rest[0] == ':' && isPort(rest.substr(1))); }

// Splits on "/" (a "\" counts as one), skipping empty names.
std::vector<std::string> splitNames(const std::string& path) {
    std::vector<std::string> names;
    std::string current;
    for (char c : path) {
        if (c == '/' || c == '\\') {
            if (!current.empty()) names.push_back(std::move(current));
            current.clear();
        } else {
            current += c;
        }
    }
    if (!current.empty()) names.push_back(std::move(current));
    return names;
}

bool startsWithSeparator(const std::string& path) { return !path.empty() && (path[0] == '/' || path[0] == '\\'); }

// Example: fromRoot with names {"in","a b"} gives "%2Fin/a%20b/"; a folder with no names gives ""
// or "%2F".
std::string folderPath(const RemoteFolder& folder) {
    // curl takes a leading "%2F" as "start from the root" and plain names as
    // folders below the login folder.
    std::string path = folder.fromRoot ? "%2F" : "";
    for (const auto& name : folder.names) path += escapeSegment(name) + "/";
    return path;
}

}  // namespace

Result<std::string> checkedServer(const std::string& server) {
    // The refusal never repeats the text: a mistyped "user:password@host"
    // would otherwise show the password.
    const auto refused = [] {
        return Result<std::string>::failure(
            "the FTP server must be a host name or address with an optional \":port\", and nothing else");
    };
    if (server.empty() || server.size() > 255) return refused();
    // Bracketed form such as "[::1]:2121": between the brackets only hex digits, ':' and '.' are
    // allowed, with at least one ':', so "[]" (close == 1) and "[abc]" are refused; after ']' only
    // nothing or ":port" may follow.
    if (server[0] == '[') {
        const auto close = server.find(']');
        if (close == std::string::npos || close == 1) return refused();
        const std::string address = server.substr(1, close - 1);
        if (!std::all_of(address.begin(), address.end(), isIpv6Char) || address.find(':') == std::string::npos)
            return refused();
        if (!isPortPart(server.substr(close + 1))) return refused();
        return server;
    }
    // Plain form: the host is everything before the first ':', so "host:21:22" fails because
    // "21:22" is not a port, and "user:pw@host" fails on the "pw@host" port part.
    const auto colon = server.find(':');
    const std::string host = server.substr(0, colon);
    if (host.empty() || !std::all_of(host.begin(), host.end(), isHostChar)) return refused();
    if (colon != std::string::npos && !isPortPart(server.substr(colon))) return refused();
    return server;
}

HostAndPort hostAndPort(const std::string& server) {
    HostAndPort parts;
    std::string port;
    if (!server.empty() && server[0] == '[') {
        const auto close = server.find(']');
        parts.host = server.substr(1, close - 1);
        // close + 2 skips both ']' and ':'; for a checked server, anything after ']' starts with
        // ':'. "[::1]" leaves the port text empty.
        if (close + 1 < server.size()) port = server.substr(close + 2);
    } else {
        const auto colon = server.find(':');
        parts.host = server.substr(0, colon);
        if (colon != std::string::npos) port = server.substr(colon + 1);
    }
    for (char& c : parts.host)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    // An empty or missing port leaves the default 21.
    if (isPort(port)) parts.port = std::stoi(port);
    return parts;
}

Status checkedName(const std::string& text) {
    // The length-3 string puts NUL into the search set; a plain "\r\n\0" literal would end at the
    // NUL and search only CR and LF.
    if (text.find_first_of(std::string("\r\n\0", 3)) != std::string::npos)
        return Status::failure("an FTP folder or file name must not hold a line break or NUL");
    return success();
}

Result<RemoteFolder> parseFolder(const std::string& folder) {
    if (auto checked = checkedName(folder); !checked) return Result<RemoteFolder>::failure(checked.error());
    // Example: \in\\out gives fromRoot true and names {"in","out"}.
    return RemoteFolder{startsWithSeparator(folder), splitNames(folder)};
}

Result<RemoteFile> resolveFile(const RemoteFolder& current, const std::string& name) {
    if (auto checked = checkedName(name); !checked) return Result<RemoteFile>::failure(checked.error());
    // With the name non-empty and not ending in a separator, the split below always yields at
    // least one name for names.back().
    if (name.empty() || name.back() == '/' || name.back() == '\\')
        return Result<RemoteFile>::failure("no FTP file name given");
    RemoteFile file;
    // A leading separator discards `current` and starts at the root; otherwise the name's own
    // folders are appended to `current`. Example: current in, name "a/b.txt" gives folder in/a and
    // name "b.txt".
    file.folder = startsWithSeparator(name) ? RemoteFolder{true, {}} : current;
    auto names = splitNames(name);
    file.name = names.back();
    names.pop_back();
    for (auto& folder : names) file.folder.names.push_back(std::move(folder));
    return file;
}

// Every other byte, including '/', '%', blanks and bytes above 0x7F, becomes '%' and two
// upper-case hex digits; e.g. "a b/c" becomes "a%20b%2Fc".
std::string escapeSegment(const std::string& text) {
    static const char hex[] = "0123456789ABCDEF";
    std::string escaped;
    for (char c : text) {
        if (isLetterOrDigit(c) || c == '-' || c == '.' || c == '_' || c == '~') {
            escaped += c;
        } else {
            const auto byte = static_cast<unsigned char>(c);
            escaped += '%';
            escaped += hex[byte >> 4];
            escaped += hex[byte & 0x0F];
        }
    }
    return escaped;
}

std::string folderUrl(const std::string& server, const RemoteFolder& folder) {
    // `server` goes into the URL as it stands, so it must have passed checkedServer.
    return "ftp://" + server + "/" + folderPath(folder);
}

std::string fileUrl(const std::string& server, const RemoteFile& file) {
    return folderUrl(server, file.folder) + escapeSegment(file.name);
}

}  // namespace quon::ftp
