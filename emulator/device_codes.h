#pragma once
// The signing device's error codes, as field 1 of every reply carries them.
// Positive codes leave a document waiting (the engine tries it again); -9 and
// lower make the engine drop it, so only a document the device will never
// sign gets one. Link failures (-1 to -5) come from link/link_client.h.

#include <cstdint>

namespace quon::emulator {

inline constexpr std::int16_t kOk = 0;
inline constexpr std::int16_t kBusy = 14;
inline constexpr std::int16_t kUnknownCommand = 20;
inline constexpr std::int16_t kBadFields = 21;         // wrong number or form of fields
inline constexpr std::int16_t kBadDate = 22;
inline constexpr std::int16_t kBadTime = 23;
inline constexpr std::int16_t kClockBeforeRecords = 24; // earlier than the last fiscal record
inline constexpr std::int16_t kHeaderTooLong = 25;      // a header line over 32 characters
inline constexpr std::int16_t kBadHeaderSize = 26;
inline constexpr std::int16_t kNoHeaderChanges = 27;
inline constexpr std::int16_t kBadAddress = 28;         // a malformed network address
inline constexpr std::int16_t kBadRange = 29;
inline constexpr std::int16_t kZRequired = 30;          // the day must be closed first
inline constexpr std::int16_t kMemoryFull = 31;
inline constexpr std::int16_t kMemoryDamaged = 40;      // a fiscal record fails its seal
inline constexpr std::int16_t kMemoryWriteFailed = 41;  // nothing was acknowledged
inline constexpr std::int16_t kDocumentRefused = -10;
inline constexpr std::int16_t kEmptyDocument = -11;
inline constexpr std::int16_t kInvalidSignature = -16;

}  // namespace quon::emulator
