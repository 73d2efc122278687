#pragma once
// Error codes the component itself gives (the device's own are in
// emulator/device_codes.h, the link's in link/link_client.h). The engine
// drops a document at -9 or lower, so only a document that can never be
// signed gets such a code; everything that may pass is retryable.

#include <cstdint>

namespace quon::component {

inline constexpr std::int16_t kNoLinkForPort = -6;      // the port map names no usable device for the port
inline constexpr std::int16_t kJournalFailed = -7;      // the signing journal cannot be written or read
inline constexpr std::int16_t kBadDeviceReply = -8;     // a reply without the fields its command gives
inline constexpr std::int16_t kDocumentMissing = -12;   // no document file there: nothing, or a folder, FIFO or device
inline constexpr std::int16_t kFilesNotWritten = -13;   // signed, but the signature files could not be written
inline constexpr std::int16_t kSignatureInvalid = -16;  // the device's signature does not cover the document
inline constexpr std::int16_t kDocumentUnreadable = 51; // the document exists but cannot be read: keep it
inline constexpr std::int16_t kFilesDisagree = 52;      // CheckBoxSystem: signature files and device differ

}  // namespace quon::component
