#pragma once
// The parts of an FTP address that come from outside (a source item, an
// answer's name) turned into a URL that can do nothing but name them: the
// server is a host and a port only, every folder and file name is escaped, and
// a name that could end an FTP command early (CR, LF, NUL) is refused.

#include <string>
#include <vector>

#include "common/result.h"

namespace quon::ftp {

// "host", "host:port", "1.2.3.4", "[::1]:2121" as given, at most 255
// characters; anything more (a scheme, a user, a path, blanks) is refused.
Result<std::string> checkedServer(const std::string& server);

// A checked server's host (without the brackets of an IPv6 address, in
// lower case: host names are the same in any case) and port (FTP's own, 21,
// when it names none).
struct HostAndPort {
    std::string host;
    int port = 21;
};
HostAndPort hostAndPort(const std::string& checkedServer);

// A folder on the server: from the login folder, or from the server's root.
struct RemoteFolder {
    bool fromRoot = false;
    std::vector<std::string> names;
};

// A file: its folder and its own name.
struct RemoteFile {
    RemoteFolder folder;
    std::string name;
};

// Refused when it holds CR, LF or NUL.
Status checkedName(const std::string& text);

// "" is the login folder, "/x" is x under the server's root, "a\b" is a/b
// under the login folder. Empty names ("a//b") are skipped.
Result<RemoteFolder> parseFolder(const std::string& folder);

// `name` in `current`; a name with folders in it ("a/b.txt", "/in/b.txt")
// goes below `current` or from the root as a folder does.
Result<RemoteFile> resolveFile(const RemoteFolder& current, const std::string& name);

// Percent-escapes everything but letters, digits and "-._~".
std::string escapeSegment(const std::string& text);

// The URL of a folder (ending in "/") or of a file on `server` (a checked one).
std::string folderUrl(const std::string& server, const RemoteFolder& folder);
std::string fileUrl(const std::string& server, const RemoteFile& file);

}  // namespace quon::ftp
