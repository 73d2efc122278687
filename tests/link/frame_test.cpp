/*
 * Encodes and decodes the frames of the link protocol. A frame is STX, a type letter, the session
 * as hex, then decimal sequence and length fields, followed by the raw payload, a checksum trailer
 * and ETX. The tests push encoded streams through FrameDecoder in pieces of any size and with
 * damage of several kinds. They check that each frame comes back whole, that damage is reported
 * with the header already read, and that the next good frame is still found.
 */
#include "link/frame.h"

#include <gtest/gtest.h>

namespace quon::link {
namespace {

using namespace std::string_literals;

std::vector<DecodeEvent> decodeAll(FrameDecoder& decoder) {
    std::vector<DecodeEvent> events;
    while (auto event = decoder.next()) events.push_back(std::move(*event));
    return events;
}

TEST(Frame, ChecksumsMatchTheirStandardCheckValues) {
    EXPECT_EQ(crc32("123456789"), 0xCBF43926u);
    // A second argument continues a running CRC-32, so checksumming in two pieces gives the same
    // value as checksumming all at once.
    EXPECT_EQ(crc32("56789", crc32("1234")), 0xCBF43926u);
    EXPECT_EQ(crc16Ccitt("123456789"), 0x29B1);
}

TEST(Frame, HeaderIsReadableAndPayloadTravelsAsIs) {
    std::string wire = encodeFrame({FrameType::Request, 0x1A2B3C4D, 7, "a/"});
    // The payload starts at offset 30, so four header bytes follow the 26 checked here.
    EXPECT_EQ(wire.substr(0, 26), "\x02Q1A2B3C4D0000000700000002");
    EXPECT_EQ(wire.substr(30, 2), "a/");
    EXPECT_EQ(wire.size(), kHeaderSize + 2 + kTrailerSize);
    EXPECT_EQ(wire.back(), kEtx);
}

TEST(Frame, ItsPartsAreTheFramesBytes) {
    for (const std::string& payload : {std::string(), std::string("a/"), std::string(70'000, '\x02')}) {
        const FrameParts parts = encodeFrameParts(FrameType::Request, 9, 4, payload);
        EXPECT_EQ(parts.head + std::string(parts.payload) + parts.tail,
                  encodeFrame({FrameType::Request, 9, 4, payload}))
            << payload.size() << " bytes";
        // encodeFrameParts points into the caller's payload instead of copying it, so the payload
        // string must outlive the parts.
        EXPECT_EQ(parts.payload.data(), payload.data()) << "the payload is not copied";
    }
}

TEST(Frame, RoundTripsAnyPayloadFedInAnyPieces) {
    std::string binary;
    for (int i = 0; i < 256; ++i) binary.push_back(static_cast<char>(i));
    const Frame frames[] = {
        {FrameType::Request, 1, 1, ""},
        {FrameType::Reply, 0xFFFFFFFF, 0xFFFFFFFF, binary + "\x02Q\x03" + binary},  // STX and ETX inside
        {FrameType::Nak, 42, 9, ""},
        {FrameType::Request, 5, 6, std::string(70'000, '\xC1')},
    };
    std::string stream;
    for (const auto& f : frames) stream += encodeFrame(f);
    // Piece sizes of 1, 7 and 4096 bytes, plus the whole stream, split headers and payloads at
    // every kind of boundary.
    for (std::size_t piece : {std::size_t{1}, std::size_t{7}, std::size_t{4096}, stream.size()}) {
        FrameDecoder decoder;
        std::vector<DecodeEvent> events;
        for (std::size_t at = 0; at < stream.size(); at += piece) {
            decoder.feed(std::string_view(stream).substr(at, piece));
            for (auto& e : decodeAll(decoder)) events.push_back(std::move(e));
        }
        ASSERT_EQ(events.size(), std::size(frames)) << "pieces of " << piece;
        for (std::size_t i = 0; i < events.size(); ++i) {
            EXPECT_EQ(events[i].kind, DecodeEvent::Kind::Frame);
            EXPECT_EQ(events[i].frame.type, frames[i].type);
            EXPECT_EQ(events[i].frame.session, frames[i].session);
            EXPECT_EQ(events[i].frame.seq, frames[i].seq);
            EXPECT_EQ(events[i].frame.payload, frames[i].payload);
        }
    }
}

TEST(Frame, DamageIsReportedWithTheHeaderAndTheNextFrameStillFound) {
    std::string good = encodeFrame({FrameType::Reply, 3, 4, "a/0/OK/ABC12345678/"});
    struct Case {
        const char* what;
        std::string bytes;
        // Noise and a broken header produce no event. Damage after a valid header is reported
        // once, carrying that header's sequence number 4.
        std::size_t damaged;  // events of kind Damaged before the good frame
    } cases[] = {
        {"noise before", "\x01\x02garbage\x02\x02Q"s + good, 0},
        {"payload byte changed",
         [&] {
             auto b = good;
             b[35] ^= 0x01;
             return b;
         }() +
             good,
         1},
        {"CRC digit in lower case",
         [&] {
             auto b = good;
             // The checksum must be upper-case hex; a single lower-case digit is enough to reject
             // the frame.
             b[b.size() - 2] = 'a';
             return b;
         }() +
             good,
         1},
        {"end byte wrong",
         [&] {
             auto b = good;
             b.back() = 'x';
             return b;
         }() +
             good,
         1},
        {"header check wrong: not a frame at all",
         [&] {
             auto b = good;
             b[5] = 'F';
             return b;
         }() +
             good,
         0},
        {"a byte lost inside",
         [&] {
             auto b = good;
             // With a byte removed, the length field reaches one byte into the following frame,
             // yet the decoder still finds that frame afterwards.
             b.erase(33, 1);
             return b;
         }() +
             good,
         1},
    };
    for (const auto& c : cases) {
        FrameDecoder decoder;
        decoder.feed(c.bytes);
        auto events = decodeAll(decoder);
        ASSERT_EQ(events.size(), c.damaged + 1) << c.what;
        for (std::size_t i = 0; i < c.damaged; ++i) {
            EXPECT_EQ(events[i].kind, DecodeEvent::Kind::Damaged) << c.what;
            EXPECT_EQ(events[i].frame.seq, 4u) << c.what;
        }
        EXPECT_EQ(events.back().kind, DecodeEvent::Kind::Frame) << c.what;
        EXPECT_EQ(events.back().frame.payload, "a/0/OK/ABC12345678/") << c.what;
    }
}

TEST(Frame, AFrameThatStopsHalfwayIsAbandonedAsDamaged) {
    std::string wire = encodeFrame({FrameType::Reply, 8, 2, "Z/0/OK/0001/00000005/0005///"});
    FrameDecoder decoder;
    decoder.feed(wire.substr(0, wire.size() / 2));
    EXPECT_TRUE(decoder.midFrame());
    // Half a frame yields nothing, and the decoder waits, until abandon() turns it into one
    // Damaged event carrying the header's session.
    EXPECT_FALSE(decoder.next());
    decoder.abandon();
    auto events = decodeAll(decoder);
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0].kind, DecodeEvent::Kind::Damaged);
    EXPECT_EQ(events[0].frame.session, 8u);
    EXPECT_FALSE(decoder.midFrame());
    decoder.feed(wire);
    EXPECT_EQ(decodeAll(decoder).at(0).frame.payload, "Z/0/OK/0001/00000005/0005///");
}

}  // namespace
}  // namespace quon::link
