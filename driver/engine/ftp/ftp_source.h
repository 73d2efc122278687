#pragma once
// An FTP source of the "fin" list: "FTP:" in any letter case, then six
// fields separated by "|": server, user, password, remote folder, remote file
// name, and the local path the file is saved to.

#include <optional>
#include <string>
#include <string_view>

#include "common/net/ftp_client.h"
#include "common/settings/param_file.h"

namespace quon {

struct FtpSource {
    FtpAccount account;     // server (at most 255 characters), user, password
    std::string folder;     // remote folder
    std::string file;       // remote file name
    std::string localPath;  // where the fetched file is saved
};

// The six fields, or nothing when the item is not an FTP source or has fewer
// than six fields or a server name longer than 255 characters. Fields after
// the sixth are ignored.
std::optional<FtpSource> parseFtpSource(std::string_view item);

// The base name B of the answer files: the local path's file name (after its
// last "/"; at most 99 characters), up to its first ".".
std::string answerBaseName(const std::string& localPath);

// The item as it may be shown or logged: the password left out.
std::string describeFtpSource(const FtpSource& source);

}  // namespace quon
