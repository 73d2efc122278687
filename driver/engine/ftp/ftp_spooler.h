#pragma once
// FtpSpooler: the FTP sources of the "fin" list, polled every FtpInterval_
// seconds (from the end of the previous poll) at the pick-up tick. Each
// source's file is fetched and then, with the device, either signed at once
// and answered on its server (FtpUse_) or put into the spool folder like any
// picked-up document; out of order, spooled and answered with code 99.
//
// A remote file is taken only when whole: its size and time stayed the same
// between two looks a settle time apart (as a local source's must), and the
// bytes fetched are as many as the server said. A file seen for the first
// time is looked at again once the settle time has passed, without waiting
// for the next poll.
//
// The remote file is deleted only once the document is safely in hand — in
// the spool folder, or signed with its answer kept — and only then is the
// answer sent back: a program that writes its next document under the same
// name as soon as it sees the answer never has that one deleted. A record
// beside the job journal (ftp_records.h) makes sure that a file fetched again
// before its deletion is not issued twice, and that an answer whose sending
// failed goes back later, as long as no new document has taken its name. A
// failed answer is told once per outage, not at every poll.
//
// The fetched copy that stays at its local path is noted as a source already
// taken (kept_sources.h), so that a local source watching that folder never
// sends it to the device again. Both timers are off while a source is
// handled, so nothing else runs in between.

#include <cstdint>
#include <filesystem>
#include <map>
#include <optional>
#include <set>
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
    // How a source's remote file looked, and since when (milliseconds, as
    // millisecondsOf gives them).
    struct Look {
        std::uint64_t size = 0;
        std::optional<std::int64_t> modified;
        std::int64_t since = 0;
        // Seen at a poll, not at a second look: a file that keeps changing
        // is looked at once between two polls, not every second.
        bool atPoll = false;
    };

    bool due() const;
    // A file seen once waits for its second look.
    bool secondLookDue(const std::string& item) const;
    // Records the lookup; true when the file has looked the same for the settle time.
    bool settled(const std::string& item, const FtpLookup& found);
    void handle(std::size_t position, const std::string& item, std::size_t sourceCount,
                const std::vector<std::string>& outputs);
    // FtpUse_ with the device: signed now, answered on the server.
    void signNow(const FtpSource& source, int printerIndex, const Fetched& fetched, std::optional<FtpRecord> earlier);
    // Into the spool folder (FtpUse_ off, or out of order).
    void spool(const FtpSource& source, int printerIndex, const Fetched& fetched, bool outOfOrder);
    // A document in hand (signed and answered, or spooled): deleted on the
    // server, then answered there when it has an answer.
    void finish(const FtpSource& source, FtpRecord entry);
    // The remote document is gone: its answer is sent when it has one.
    void answerGoneDocument(const FtpSource& source, FtpRecord entry);
    // A new document took the name of one whose answer never went back:
    // that answer would be read as the new one's, and is only logged.
    void dropStaleAnswer(const FtpSource& source, const FtpRecord& entry);

    // The fetched file moved to the local path, converted to DOS Greek when
    // incoming files are, and noted as taken for the local sources.
    Status placeLocally(const Fetched& fetched, const std::filesystem::path& local) const;
    // What a run stopped mid-fetch left beside the local path.
    void removeLeftovers(const std::filesystem::path& local);
    // B + ".Out" and "Result" in the current folder, sent back. False when the sending failed.
    bool sendAnswer(const FtpSource& source, const std::string& answer);
    // The message that an answer cannot go back, once until one does.
    void tellAnswerFailed(const FtpSource& source);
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
    bool fullPoll_ = false;                           // this pass polls every source, not only second looks
    std::map<std::string, std::string> lastFailure_;  // per source: the failure last logged
    std::map<std::string, Look> looks_;               // per source item: its remote file, not yet taken
    std::set<std::string> answerOutage_;              // sources whose answer failed, told already
    std::set<std::string> tidied_;                    // local paths cleared of leftovers in this run
};

}  // namespace quon
