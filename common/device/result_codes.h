#pragma once
// The result codes the programs share: what the device answers, what the link
// and the device component add, and what the driver gives when it has no
// component to ask. A caller of the component receives them as one 16-bit
// error code, so they are one catalogue; their texts stay with whoever gives
// them (the emulator's reply texts, the link's, the component's messages).
//
// One rule covers every code a caller does not name: at kRefusedForGood or
// lower the document can never be signed and the engine drops it; any other
// code leaves it to be tried again. So a link failure or a timeout is never
// -9 or lower: a loose cable must not cost a job.

#include <cstdint>

namespace quon {

inline constexpr std::int16_t kOk = 0;
// At or below: the document can never be signed, however often it is tried.
inline constexpr std::int16_t kRefusedForGood = -9;

// The device's own, as field 1 of its reply carries them; the component
// passes them on unchanged.
inline constexpr std::int16_t kBusy = 14;            // working on something else: ask again
inline constexpr std::int16_t kUnknownCommand = 20;  // also the component's answer to a command it keeps to itself
inline constexpr std::int16_t kBadFields = 21;       // wrong number or form of fields
inline constexpr std::int16_t kBadDate = 22;
inline constexpr std::int16_t kBadTime = 23;
inline constexpr std::int16_t kClockBeforeRecords = 24;  // earlier than the last fiscal record
inline constexpr std::int16_t kHeaderTooLong = 25;       // a header line over 32 characters
inline constexpr std::int16_t kBadHeaderSize = 26;
inline constexpr std::int16_t kNoHeaderChanges = 27;  // the fiscal memory holds no more header changes
inline constexpr std::int16_t kBadAddress = 28;       // a malformed network address
inline constexpr std::int16_t kBadRange = 29;         // also CheckBoxSystem's answer to a range it cannot read
inline constexpr std::int16_t kZRequired = 30;        // the day must be closed first
inline constexpr std::int16_t kMemoryFull = 31;
inline constexpr std::int16_t kMemoryDamaged = 40;      // a fiscal record fails its seal
inline constexpr std::int16_t kMemoryWriteFailed = 41;  // nothing was acknowledged
inline constexpr std::int16_t kClockAdjusting = 48;     // an ELOT device setting its clock: the signing waits
inline constexpr std::int16_t kDocumentRefused = -10;   // the device will not sign this document
inline constexpr std::int16_t kEmptyDocument = -11;
// The signature does not cover the document: the device's answer, the
// component's own check of a signature and VerifySign's failure alike.
inline constexpr std::int16_t kInvalidSignature = -16;

// The link's (link/link_client.h): the request got no usable reply. Retryable.
inline constexpr std::int16_t kLinkTimeout = -1;      // no reply in time
inline constexpr std::int16_t kLinkGarbled = -2;      // only damaged replies
inline constexpr std::int16_t kLinkDropped = -3;      // the connection or line went away
inline constexpr std::int16_t kLinkUnavailable = -4;  // cannot open the port / connect
inline constexpr std::int16_t kLinkTooLarge = -5;     // request over the frame limit

// The component's own. Only a document that can never be signed gets a code
// of kRefusedForGood or lower.
inline constexpr std::int16_t kNoLinkForPort = -6;   // the port map names no usable device for the port
inline constexpr std::int16_t kJournalFailed = -7;   // the signing journal cannot be written or read
inline constexpr std::int16_t kBadDeviceReply = -8;  // a reply without the fields its command gives
// Larger than the device takes in one request (kMaxDocumentBytes, ibox.h):
// refused before it is read, as the device refuses a document.
inline constexpr std::int16_t kDocumentTooLarge = kDocumentRefused;
inline constexpr std::int16_t kDocumentMissing = -12;    // no document file there: nothing, or a folder, FIFO or device
inline constexpr std::int16_t kFilesNotWritten = -13;    // signed, but the signature files could not be written (yet)
inline constexpr std::int16_t kDocumentUnreadable = 51;  // the document exists but cannot be read: keep it
inline constexpr std::int16_t kFilesDisagree = 52;       // CheckBoxSystem: signature files and device differ

// What updateServer returns (a code of its own, not an error code).
inline constexpr std::int16_t kUploadSent = 0;
inline constexpr std::int16_t kUploadNothingPending = -255;  // every file was already sent: a success
inline constexpr std::int16_t kUploadNoServer = -1;          // no server address or no device named
inline constexpr std::int16_t kUploadUnreachable = -2;       // no answer from the server
inline constexpr std::int16_t kUploadRefused = -3;           // the server said "later" (busy, failing, misaddressed)
inline constexpr std::int16_t kUploadFilesUnreadable = -4;
inline constexpr std::int16_t kUploadLedgerFailed = -5;  // sent or set aside, but could not be noted
inline constexpr std::int16_t kUploadNotTaxServer = -6;  // an answer that is no tax server's (a portal's page)
inline constexpr std::int16_t kUploadBusy = -7;          // another program is sending this device's files

// The driver's, in place of a call it could not make: no component was
// loaded. Retryable, as a link that timed out.
inline constexpr std::int16_t kNoComponent = -1;

}  // namespace quon
