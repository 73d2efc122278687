#pragma once
// What the driver remembers of a document fetched from an FTP server until
// the server has deleted it and has its answer, so that a document is issued
// once however often it is fetched, and answered: the program may be stopped
// between signing a document and deleting it on the server, or between the
// deletion and the answer, or the server may refuse either. The document
// fetched again is recognised by its source (server, user, folder, name),
// size and content; it is deleted and answered, never signed a second time.
//
// One file per source, beside the job journal:
//   state word CR LF size CR LF SHA-1 of the content CR LF signing ID CR LF
//   the server's time of the file (seconds since 1970; empty when unknown) CR LF answer bytes

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>

#include "driver/engine/ftp/ftp_source.h"

namespace quon {

struct FtpRecord {
    enum class State {
        Signing,   // handed to the device; its answer not yet kept
        Answered,  // signed (or refused) and answered: `answer` is what was sent back
        Spooled,   // put into the spool folder (once its pending marker is gone)
        Deleted,   // deleted on the server; `answer` is still to be sent back
    } state = State::Signing;
    std::uint64_t size = 0;
    std::string sha1;                      // of the file as the server gave it
    std::string signingId;                 // the device's ID for this signing (IBox::nextSigningId)
    std::optional<std::int64_t> modified;  // when the server wrote the file, when it tells
    std::string answer;                    // the answer file's bytes, when there is one
};

// Where the FTP client keeps the pins of servers' certificates
// (FtpOptions::pinFolder): "BBox/FtpPins", beside the records.
std::filesystem::path ftpPinFolder(const std::filesystem::path& drive);

class FtpRecords {
public:
    explicit FtpRecords(std::filesystem::path folder);

    std::optional<FtpRecord> find(const FtpSource& source) const;
    // Written whole and flushed before the document goes on.
    bool record(const FtpSource& source, const FtpRecord& entry);
    void forget(const FtpSource& source);

    // A file made before a spooled document's jobs are committed and deleted
    // by the commit itself: while it is there, the jobs never reached the
    // spool folder and the record does not count.
    std::filesystem::path pendingMarker(const FtpSource& source) const;
    bool makePendingMarker(const FtpSource& source);
    bool pending(const FtpSource& source) const;

    // A new signing ID: another for every document, so that an identical
    // document sent again later is signed again.
    static std::string newSigningId(const FtpRecord& entry);

private:
    std::filesystem::path pathOf(const FtpSource& source) const;
    std::filesystem::path folder_;
};

}  // namespace quon
