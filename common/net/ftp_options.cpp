#include <cstdlib>
#include <string>

#include "common/net/ftp_client.h"
#include "common/number_text.h"

namespace quon {

FtpOptions ftpOptionsFromEnvironment() {
    FtpOptions options;
    if (const char* tls = std::getenv("QUON_FTP_TLS")) {
        const std::string value = lowerAscii(tls);
        options.requireTls = value == "require" || value == "required";
    }
    if (const char* caFile = std::getenv("QUON_FTP_CA_FILE")) options.caFile = caFile;
    return options;
}

}  // namespace quon
