#pragma once
// The frame of the device link. Every request, reply and NAK travels as one
// frame; the payload is raw bytes (Windows-1253 text, whole documents of
// megabytes), so the frame carries its length instead of escaping anything:
//
//   STX | type | session | seq | length | header check | payload | CRC-32 | ETX
//   1     1      8 hex     8 hex 8 hex    4 hex          length    8 hex    1
//
// type: 'Q' request, 'R' reply, 'N' NAK (the receiver got a damaged frame of
// that session and sequence number and asks for it again). The header check is
// the CRC-16/CCITT of the 25 bytes from type to length, so a damaged length is
// caught before the receiver waits for a payload that never comes; the CRC-32
// covers type to the last payload byte. Numbers are upper-case hexadecimal so
// that a serial monitor shows a readable header.

#include <cstddef>
#include <cstdint>
#include <deque>
#include <optional>
#include <string>
#include <string_view>

namespace quon::link {

enum class FrameType : char { Request = 'Q', Reply = 'R', Nak = 'N' };

struct Frame {
    FrameType type = FrameType::Request;
    std::uint32_t session = 0;  // chosen by the client when it opens the link
    std::uint32_t seq = 0;      // one per request; a retransmission keeps it
    std::string payload;
};

inline constexpr char kStx = '\x02';
inline constexpr char kEtx = '\x03';
inline constexpr std::size_t kHeaderSize = 30;  // STX to header check
inline constexpr std::size_t kTrailerSize = 9;  // CRC-32 and ETX
inline constexpr std::size_t kMaxPayload = 256u * 1024 * 1024;

std::uint32_t crc32(std::string_view bytes, std::uint32_t crc = 0);
std::uint16_t crc16Ccitt(std::string_view bytes);

// The wire bytes of one frame. A payload over kMaxPayload is the caller's
// error: the link refuses such a request before encoding.
std::string encodeFrame(const Frame& frame);

// The same bytes in three parts, head + payload + tail, the payload not
// copied: a document of hundreds of MB is sent from where it lies.
struct FrameParts {
    std::string head;
    std::string_view payload;
    std::string tail;
};
FrameParts encodeFrameParts(FrameType type, std::uint32_t session, std::uint32_t seq, std::string_view payload);

// What the receiver makes of the bytes it has seen.
struct DecodeEvent {
    enum class Kind {
        Frame,    // a whole, intact frame
        Damaged,  // a frame whose header was intact but whose payload, CRC or
                  // end byte was not, or that stopped halfway (abandon())
    } kind = Kind::Frame;
    Frame frame;  // for Damaged: type, session and seq from the header, no payload
};

// Turns a byte stream into frames. Bytes outside a frame (line noise, the
// remains of a damaged frame) are skipped until the next start of a valid
// header.
class FrameDecoder {
public:
    void feed(std::string_view bytes);
    // The next event, oldest first; nothing when more bytes are needed.
    std::optional<DecodeEvent> next();
    // A valid header was seen and its frame is not complete yet.
    bool midFrame() const;
    // The sender fell silent inside a frame: report it as damaged and drop
    // what was buffered.
    void abandon();
    void clear();

private:
    void parse();
    std::string buffer_;
    std::size_t scan_ = 0;  // where the search for STX goes on
    std::deque<DecodeEvent> events_;
};

}  // namespace quon::link
