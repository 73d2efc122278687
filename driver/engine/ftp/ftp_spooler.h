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
// sends it to the device again.
//
// The exchange runs beside the engine (ftp_worker.h): the pick-up tick only
// starts a poll when its time has come and runs what the poll hands over —
// signing a fetched document or putting it into the spool folder, writing
// the answer files, the status window's texts and boxes — with both timers
// off while it does, so nothing else runs in between. Logins, lookups,
// fetches, deletions and uploads run on the poll's own thread, so a slow or
// silent server holds up no local document. Only what is passed over by
// value, or the poll's own state while the engine waits for it, is shared.

#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "common/net/ftp_client.h"
#include "driver/engine/ftp/ftp_records.h"
#include "driver/engine/ftp/ftp_source.h"
#include "driver/engine/ftp/ftp_transfer.h"
#include "driver/engine/ftp/ftp_worker.h"
#include "driver/engine/jobs/signing_engine.h"

namespace quon {

class FtpSpooler {
public:
    // `deps` are the engine's own (the same state, view and folders).
    // `stop` is the flag the client was made with (FtpOptions::abort): set
    // when the spooler ends, it cuts short the call in progress.
    FtpSpooler(SigningEngine& engine, const EngineDeps& deps, IFtpClient& client,
               std::shared_ptr<std::atomic<bool>> stop = std::make_shared<std::atomic<bool>>(false));
    // Stops the poll in flight within about a second; what it had in hand
    // stays for the next run, as after a kill.
    ~FtpSpooler();
    FtpSpooler(const FtpSpooler&) = delete;
    FtpSpooler& operator=(const FtpSpooler&) = delete;

    // At the pick-up tick, on the engine's thread: runs what the poll in
    // flight handed over, or starts a poll when its time has come.
    void pollRemoteSources();
    // Runs the poll in flight to its end (for a caller with nothing else to do).
    void finishPoll() { worker_.finishPass(); }

private:
    // What a poll works with, taken from the engine's state as it starts.
    struct Pass {
        std::vector<std::string> sources;    // the "fin" list
        std::vector<std::string> outputs;    // the "PrN" list
        bool full = false;                   // every FTP source, not only second looks
        std::vector<std::string> lookAgain;  // without `full`: the sources whose second look is due
    };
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

    // --- the poll's thread ---
    void runPass(const Pass& pass);
    // Records the lookup; true when the file has looked the same for the settle time.
    bool settled(const std::string& item, const FtpLookup& found);
    void handle(std::size_t position, const std::string& item, std::size_t sourceCount,
                const std::vector<std::string>& outputs);
    // A document in hand (signed and answered, or spooled): deleted on the
    // server, then answered there when it has an answer.
    void finish(const FtpSource& source, FtpRecord entry);
    // The remote document is gone: its answer is sent when it has one.
    void answerGoneDocument(const FtpSource& source, FtpRecord entry);
    // A new document took the name of one whose answer never went back:
    // that answer would be read as the new one's, and is only logged.
    void dropStaleAnswer(const FtpSource& source, const FtpRecord& entry);

    // What a run stopped mid-fetch left beside the local path.
    void removeLeftovers(const std::filesystem::path& local);
    // B + ".Out" and "Result" in the current folder, sent back. False when the sending failed.
    bool sendAnswer(const FtpSource& source, const std::string& answer);
    // The message that an answer cannot go back, once until one does.
    void tellAnswerFailed(const FtpSource& source);
    FtpTransferDeps transferFor(const FtpSource& source);

    // --- the engine's thread ---
    // The fetched document signed now and answered (FtpUse_ with the
    // device) or spooled, printed on `output` (the entry of `printerIndex`);
    // the record to finish with, nothing when the document went no further.
    std::optional<FtpRecord> takeInHand(const FtpSource& source, int printerIndex, const std::string& output,
                                        const Fetched& fetched, std::optional<FtpRecord> earlier);
    // FtpUse_ with the device: signed now, answered on the server.
    std::optional<FtpRecord> signNow(const FtpSource& source, int printerIndex, const Fetched& fetched,
                                     std::optional<FtpRecord> earlier);
    // Into the spool folder (FtpUse_ off, or out of order).
    std::optional<FtpRecord> spool(const FtpSource& source, int printerIndex, const Fetched& fetched, bool outOfOrder);
    // The fetched file moved to the local path, converted to DOS Greek when
    // incoming files are, and noted as taken for the local sources.
    Status placeLocally(const Fetched& fetched, const std::filesystem::path& local) const;
    // B + ".Out" and "Result" written in the current folder.
    bool writeAnswerFiles(const FtpSource& source, const std::string& answer);
    std::string outOfOrderAnswer() const;

    // --- either thread ---
    std::filesystem::path localPathOf(const FtpSource& source) const;
    // Logs `text` unless it is what was last logged under `key`: a server
    // that stays down, or a source item that stays wrong, is told once.
    void logChange(const std::string& key, const std::string& text);

    SigningEngine& engine_;
    EngineDeps d_;  // the engine's thread only, but for the folders, the clock and the piece size
    IFtpClient& client_;
    FtpRecords records_;
    // The status window as the poll's thread reaches it: its texts handed over.
    std::unique_ptr<IStatusView> postedView_;
    // The poll's own state: written by its thread while it runs, read by the
    // engine's only between polls.
    std::optional<std::int64_t> lastPollEnd_;         // milliseconds, as millisecondsOf gives them
    bool fullPoll_ = false;                           // this pass polls every source, not only second looks
    std::map<std::string, std::string> lastFailure_;  // per source: the failure last logged
    std::map<std::string, Look> looks_;               // per source item: its remote file, not yet taken
    std::set<std::string> answerOutage_;              // sources whose answer failed, told already
    std::set<std::string> tidied_;                    // local paths cleared of leftovers in this run
    int piecesThisPoll_ = 0;  // the engine's: spool names of split files are numbered within a poll
    // Last: ends (and waits for) the poll's thread before the state above goes.
    FtpWorker worker_;
};

}  // namespace quon
