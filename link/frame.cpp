/*
 * Builds and parses the link frame. encodeFrameParts writes the header (STX, type, three 8-digit
 * hex numbers and a CRC-16 over bytes 1 to 25) and a trailer whose CRC-32 continues from the
 * header over the payload. FrameDecoder collects bytes in buffer_, and parse resynchronises on
 * STX. It checks a header before waiting for that frame's payload, then queues a Frame or Damaged
 * event for next(). scan_ is shared by parse and midFrame: when it is non-zero, the buffer's first
 * byte is known not to start a frame.
 */
#include "link/frame.h"

#include <array>

namespace quon::link {
namespace {

constexpr char kHexDigits[] = "0123456789ABCDEF";

// Digits go out most significant first, and only the low 4×digits bits count: 0x1A with 4 digits
// gives "001A".
void appendHex(std::string& out, std::uint32_t value, int digits) {
    for (int shift = (digits - 1) * 4; shift >= 0; shift -= 4) out.push_back(kHexDigits[(value >> shift) & 0xF]);
}

// Upper-case hexadecimal only: a lower-case digit on the wire is damage.
std::optional<std::uint32_t> readHex(std::string_view text) {
    // Empty text gives 0. The callers pass 8 or 4 characters, which always fit in 32 bits.
    std::uint32_t value = 0;
    for (char c : text) {
        int digit;
        if (c >= '0' && c <= '9') digit = c - '0';
        else if (c >= 'A' && c <= 'F')
            digit = c - 'A' + 10;
        else
            return std::nullopt;
        value = (value << 4) | static_cast<std::uint32_t>(digit);
    }
    return value;
}

const std::array<std::uint32_t, 256>& crcTable() {
    // The table is built once, on first use, under the language's guarantee for static locals;
    // each entry is the reflected CRC-32 of one byte.
    static const auto table = [] {
        std::array<std::uint32_t, 256> t{};
        for (std::uint32_t n = 0; n < 256; ++n) {
            std::uint32_t c = n;
            for (int k = 0; k < 8; ++k) c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
            t[n] = c;
        }
        return t;
    }();
    return table;
}

struct Header {
    FrameType type;
    std::uint32_t session, seq, length;
};

// The header at the start of `bytes` (at least kHeaderSize of them), when intact.
std::optional<Header> readHeader(std::string_view bytes) {
    // Byte 0 is the STX that parse found. The fields are: type at 1, session at 2–9, seq at 10–17,
    // length at 18–25 and the check at 26–29.
    char type = bytes[1];
    if (type != 'Q' && type != 'R' && type != 'N') return std::nullopt;
    auto session = readHex(bytes.substr(2, 8));
    auto seq = readHex(bytes.substr(10, 8));
    auto length = readHex(bytes.substr(18, 8));
    auto check = readHex(bytes.substr(26, 4));
    if (!session || !seq || !length || !check) return std::nullopt;
    // The length is trusted only after the check passes, and the limit keeps a corrupt length from
    // making the decoder buffer up to 4 GiB.
    if (*check != crc16Ccitt(bytes.substr(1, 25)) || *length > kMaxPayload) return std::nullopt;
    return Header{static_cast<FrameType>(type), *session, *seq, *length};
}

}  // namespace

std::uint32_t crc32(std::string_view bytes, std::uint32_t crc) {
    const auto& table = crcTable();
    std::uint32_t c = crc ^ 0xFFFFFFFFu;
    for (unsigned char b : bytes) c = table[(c ^ b) & 0xFF] ^ (c >> 8);
    return c ^ 0xFFFFFFFFu;
}

std::uint16_t crc16Ccitt(std::string_view bytes) {
    std::uint16_t crc = 0xFFFF;
    for (unsigned char b : bytes) {
        // This is MSB-first with a start value of 0xFFFF and no final inversion.
        crc = static_cast<std::uint16_t>(crc ^ (b << 8));
        for (int k = 0; k < 8; ++k) crc = static_cast<std::uint16_t>((crc & 0x8000) ? (crc << 1) ^ 0x1021 : crc << 1);
    }
    return crc;
}

FrameParts encodeFrameParts(FrameType type, std::uint32_t session, std::uint32_t seq, std::string_view payload) {
    FrameParts parts;
    std::string& head = parts.head;
    head.reserve(kHeaderSize);
    head.push_back(kStx);
    head.push_back(static_cast<char>(type));
    appendHex(head, session, 8);
    appendHex(head, seq, 8);
    appendHex(head, static_cast<std::uint32_t>(payload.size()), 8);
    appendHex(head, crc16Ccitt(std::string_view(head).substr(1, 25)), 4);
    parts.payload = payload;
    // The CRC-32 covers the head after STX (29 bytes, check included) and then the payload, the
    // same span the decoder checks as whole.substr(1, kHeaderSize - 1 + length).
    appendHex(parts.tail, crc32(payload, crc32(std::string_view(head).substr(1))), 8);
    parts.tail.push_back(kEtx);
    return parts;
}

std::string encodeFrame(const Frame& frame) {
    const FrameParts parts = encodeFrameParts(frame.type, frame.session, frame.seq, frame.payload);
    std::string out;
    out.reserve(parts.head.size() + parts.payload.size() + parts.tail.size());
    out.append(parts.head).append(parts.payload).append(parts.tail);
    return out;
}

void FrameDecoder::feed(std::string_view bytes) {
    buffer_.append(bytes);
    parse();
}

std::optional<DecodeEvent> FrameDecoder::next() {
    if (events_.empty()) return std::nullopt;
    DecodeEvent event = std::move(events_.front());
    events_.pop_front();
    return event;
}

void FrameDecoder::parse() {
    for (;;) {
        // With scan_ at 1, the STX at the front was rejected, so the search starts past it.
        std::size_t start = buffer_.find(kStx, scan_);
        if (start == std::string::npos) {
            // With no STX anywhere, nothing in the buffer can start a frame.
            buffer_.clear();
            scan_ = 0;
            return;
        }
        // Noise before the STX is dropped, so a candidate frame always starts at 0.
        if (start > 0) buffer_.erase(0, start);
        scan_ = 0;
        if (buffer_.size() < kHeaderSize) return;
        auto header = readHeader(buffer_);
        if (!header) {
            // On the next pass the search starts at 1, and the false STX with everything before
            // the next STX is erased.
            scan_ = 1;  // not a frame start: look further
            continue;
        }
        std::size_t total = kHeaderSize + header->length + kTrailerSize;
        // The header is valid but the frame is incomplete; in this state midFrame() is true.
        if (buffer_.size() < total) return;
        std::string_view whole(buffer_.data(), total);
        auto crc = readHex(whole.substr(kHeaderSize + header->length, 8));
        bool intact = crc && *crc == crc32(whole.substr(1, kHeaderSize - 1 + header->length)) && whole.back() == kEtx;
        DecodeEvent event;
        event.frame.type = header->type;
        event.frame.session = header->session;
        event.frame.seq = header->seq;
        if (intact) {
            // Only an intact frame consumes its bytes.
            event.frame.payload.assign(buffer_, kHeaderSize, header->length);
            buffer_.erase(0, total);
        } else {
            // A byte lost on a serial line shifts everything after it: the next
            // frame may start inside this one, so search again from here.
            event.kind = DecodeEvent::Kind::Damaged;
            // The damaged frame's bytes stay in the buffer; the next pass drops its STX and looks
            // for a later one inside it.
            scan_ = 1;
        }
        events_.push_back(std::move(event));
    }
}

bool FrameDecoder::midFrame() const {
    return buffer_.size() >= kHeaderSize && scan_ == 0 && readHeader(buffer_).has_value();
}

void FrameDecoder::abandon() {
    if (midFrame()) {
        // The header was just validated by midFrame, so it has a value.
        auto header = readHeader(buffer_);
        DecodeEvent event;
        event.kind = DecodeEvent::Kind::Damaged;
        event.frame.type = header->type;
        event.frame.session = header->session;
        event.frame.seq = header->seq;
        events_.push_back(std::move(event));
    }
    // Events already queued are kept for next(), unlike clear(), which also drops events not yet
    // taken.
    buffer_.clear();
    scan_ = 0;
}

void FrameDecoder::clear() {
    buffer_.clear();
    scan_ = 0;
    events_.clear();
}

}  // namespace quon::link
