#pragma once
// The two FTP exchanges of a poll, with their stages shown in the status
// label: fetching a source's file, and sending its answer back. Each opens
// its own connection and closes it before returning. Why a step failed goes
// to the log, never with the password.

#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>

#include "common/net/ftp_client.h"
#include "driver/engine/ftp/ftp_source.h"
#include "driver/engine/jobs/status_view.h"

namespace quon {

struct FtpTransferDeps {
    IFtpClient& client;
    IStatusView& view;
    // Why a step failed (UTF-8, never with the password); the log when not given.
    std::function<void(const std::string&)> log;
};

enum class FtpFetch {
    Fetched,       // the remote file is at the path given, byte for byte
    NotFound,      // absent, or of size 0
    NotWhole,      // there, but still being written: nothing fetched
    Failed,        // found, but the transfer failed
    NoConnection,  // the library could not be set up, or the login failed
};

// Up to three openings of the library, one login (passive mode), the lookup
// and the byte-exact fetch to `saveTo`, replacing it. The remote file stays:
// the caller deletes it once the document is safely in hand.
//
// A file is fetched only when `whole` says, from the lookup, that it is
// complete; `found` gets the lookup. Bytes of another length than the lookup
// gave, or a file that looks otherwise once fetched, are a file still being
// written: nothing is left at `saveTo`.
FtpFetch FtpGetFileQuon(const FtpTransferDeps& deps, const FtpSource& source, const std::filesystem::path& saveTo,
                        const std::function<bool(const FtpLookup&)>& whole, FtpLookup* found = nullptr);

// Deletes the remote file of `source`; false when that failed.
bool FtpDeleteFileQuon(const FtpTransferDeps& deps, const FtpSource& source);

// One login in active mode, then `answerFile` sent as `answerName` (named
// from the source's local path, as Param.ini spells it) and `resultFile` as
// "Result". True when the first was sent.
bool FtpPutFileQuon(const FtpTransferDeps& deps, const FtpSource& source, const std::filesystem::path& answerFile,
                    const std::string& answerName, const std::filesystem::path& resultFile);

}  // namespace quon
