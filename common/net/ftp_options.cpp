#include <cstdlib>
#include <string>

#include "common/net/ftp_client.h"
#include "common/number_text.h"

namespace quon {

namespace {
// A day: longer is no bound at all.
constexpr long long kLongestStallSeconds = 24 * 60 * 60;
}  // namespace

FtpOptions ftpOptionsFromEnvironment(std::filesystem::path pinFolder) {
    FtpOptions options;
    options.pinFolder = std::move(pinFolder);
    if (const char* tls = std::getenv("QUON_FTP_TLS")) {
        const std::string value = lowerAscii(tls);
        options.requireTls = value == "require" || value == "required";
    }
    if (const char* caFile = std::getenv("QUON_FTP_CA_FILE")) options.caFile = caFile;
    // Anything but a whole number of seconds from 1 on keeps the default.
    if (const char* stall = std::getenv("QUON_FTP_STALL_SECONDS")) {
        const auto seconds = parseWholeNumber(stall);
        if (seconds && *seconds > 0 && *seconds <= kLongestStallSeconds)
            options.stallTimeout = std::chrono::seconds(*seconds);
    }
    return options;
}

}  // namespace quon
