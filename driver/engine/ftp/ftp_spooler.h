#pragma once
// FtpSpooler: the FTP sources of the "fin" list, polled every FtpInterval_
// seconds (from the end of the previous poll) at the pick-up tick. Each
// source's file is fetched and then, with the device, either signed at once
// and answered on its server (FtpUse_) or put into the spool folder like any
// picked-up document; out of order, spooled and answered with code 99.
//
// The remote file is deleted only once the document is safely in hand — in
// the spool folder, or signed and answered — and a record beside the job
// journal (ftp_records.h) makes sure that a file fetched again before its
// deletion is not issued twice. Both timers are off while a source is
// handled, so nothing else runs in between.

#include <cstdint>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "common/net/ftp_client.h"
#include "driver/engine/ftp/ftp_records.h"
#include "driver/engine/ftp/ftp_source.h"
#include "driver/engine/ftp/ftp_transfer.h"
#include "driver/engine/jobs/signing_engine.h"

namespace quon {

class FtpSpooler {
public:
    // `deps` are the engine's own (the same state, view and folders).
    FtpSpooler(SigningEngine& engine, const EngineDeps& deps, IFtpClient& client);

    // One poll, when its time has come.
    void pollRemoteSources();

private:
    struct Fetched {
        std::filesystem::path path;  // the fetched file, beside the local path
        std::uint64_t size = 0;
        std::string sha1;
        std::optional<std::int64_t> modified;  // on the server, when it tells
    };

    bool due() const;
    void handle(std::size_t position, const std::string& item, std::size_t sourceCount,
                const std::vector<std::string>& outputs);
    // FtpUse_ with the device: signed now, answered on the server.
    void signNow(const FtpSource& source, int printerIndex, const Fetched& fetched, std::optional<FtpRecord> earlier);
    // Into the spool folder (FtpUse_ off, or out of order).
    void spool(const FtpSource& source, int printerIndex, const Fetched& fetched, bool outOfOrder);
    // A document already issued: its answer again (when it has one), then the deletion.
    void finishEarlier(const FtpSource& source, const FtpRecord& record);

    // The fetched file moved to the local path, converted to DOS Greek when
    // incoming files are.
    Status placeLocally(const Fetched& fetched, const std::filesystem::path& local) const;
    // B + ".Out" and "Result" in the current folder, sent back. False (and
    // the message, unless errors are suppressed) when the sending failed.
    bool sendAnswer(const FtpSource& source, const std::string& answer);
    void deleteRemote(const FtpSource& source);
    std::string outOfOrderAnswer() const;
    FtpTransferDeps transferFor(const FtpSource& source);
    std::filesystem::path localPathOf(const FtpSource& source) const;
    // Logs `text` unless it is what was last logged under `key`: a server
    // that stays down, or a source item that stays wrong, is told once.
    void logChange(const std::string& key, const std::string& text);

    SigningEngine& engine_;
    EngineDeps d_;
    IFtpClient& client_;
    FtpRecords records_;
    std::optional<std::int64_t> lastPollEnd_;         // milliseconds, as millisecondsOf gives them
    int piecesThisPoll_ = 0;                          // spool names of split files are numbered within a poll
    std::map<std::string, std::string> lastFailure_;  // per source: the failure last logged
};

}  // namespace quon
