// The device link's frames on both ends. The input is a wire: frames (encoded
// here, so that their checks hold), line noise, damaged and cut frames. The
// decoder must make the same events of it however the bytes arrive; a clean
// wire decodes to exactly its frames; the device's end answers every intact
// request, and what it sends decodes on the component's end as intact replies
// and NAKs only.

#include <map>
#include <string>
#include <vector>

#include "fuzz/fuzz_support.h"
#include "link/frame.h"
#include "link/link_server.h"
#include "link/request_handler.h"

using namespace quon::link;
using quon::fuzz::shown;

namespace {

class EchoDevice : public IRequestHandler {
public:
    std::string handle(const std::string& request) override { return "echo " + std::to_string(++count) + ":" + request; }
    int count = 0;
};

std::vector<DecodeEvent> decodeAll(const std::vector<std::string_view>& pieces) {
    FrameDecoder decoder;
    std::vector<DecodeEvent> events;
    for (std::string_view piece : pieces) {
        decoder.feed(piece);
        while (auto e = decoder.next()) events.push_back(std::move(*e));
    }
    decoder.abandon();
    while (auto e = decoder.next()) events.push_back(std::move(*e));
    return events;
}

bool same(const DecodeEvent& a, const DecodeEvent& b) {
    return a.kind == b.kind && a.frame.type == b.frame.type && a.frame.session == b.frame.session &&
           a.frame.seq == b.frame.seq && a.frame.payload == b.frame.payload;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    quon::fuzz::FuzzBytes in(data, size);
    std::string wire;
    std::vector<Frame> sent;  // the frames of a clean wire
    bool clean = true;
    std::size_t lastStart = 0;
    for (int ops = 0; !in.empty() && ops < 64; ++ops) {
        switch (in.byte() % 4) {
            case 0: {
                static const FrameType types[] = {FrameType::Request, FrameType::Reply, FrameType::Nak};
                Frame f{types[in.below(3)], static_cast<std::uint32_t>(in.below(4)),
                        static_cast<std::uint32_t>(in.below(4)), {}};
                const std::size_t length = in.below(48);
                for (std::size_t i = 0; i < length; ++i) f.payload += static_cast<char>(in.byte());
                lastStart = wire.size();
                wire += encodeFrame(f);
                sent.push_back(std::move(f));
                break;
            }
            case 1: {
                const std::size_t n = in.below(16);
                for (std::size_t i = 0; i < n; ++i) wire += static_cast<char>(in.byte());
                clean = false;
                break;
            }
            case 2:
                if (wire.size() > lastStart) {
                    const std::size_t at = lastStart + in.below(wire.size() - lastStart);
                    wire[at] = static_cast<char>(wire[at] ^ (in.byte() | 1));
                    clean = false;
                }
                break;
            case 3:
                if (wire.size() > lastStart) {
                    wire.resize(wire.size() - 1 - in.below(wire.size() - lastStart));
                    clean = false;
                }
                break;
        }
    }
    // The wire as it arrives: in pieces whose sizes the rest of the input gives.
    std::vector<std::string_view> pieces;
    for (std::string_view rest = wire; !rest.empty();) {
        const std::size_t n = std::min(rest.size(), 1 + in.below(64));
        pieces.push_back(rest.substr(0, n));
        rest.remove_prefix(n);
    }

    const auto whole = decodeAll({wire});
    const auto arrived = decodeAll(pieces);
    FUZZ_CHECK(whole.size() == arrived.size(), std::to_string(arrived.size()) + " events in pieces, " +
                                                   std::to_string(whole.size()) + " whole: " + shown(wire));
    for (std::size_t i = 0; i < whole.size(); ++i)
        FUZZ_CHECK(same(whole[i], arrived[i]), "event " + std::to_string(i) + " differs in pieces: " + shown(wire));
    if (clean) {
        FUZZ_CHECK(whole.size() == sent.size(), "a clean wire of " + std::to_string(sent.size()) + " frames gave " +
                                                    std::to_string(whole.size()) + " events");
        for (std::size_t i = 0; i < sent.size(); ++i)
            FUZZ_CHECK(same(whole[i], DecodeEvent{DecodeEvent::Kind::Frame, sent[i]}),
                       "frame " + std::to_string(i) + " of a clean wire changed");
    }

    // The device's end, then the component's end of what it sent.
    auto device = std::make_shared<EchoDevice>();
    LinkServer server(device);
    auto connection = server.connect();
    std::string answers;
    for (std::string_view piece : pieces) {
        auto out = connection->receive(piece);
        answers += out.bytes;
        FUZZ_CHECK(!out.close, "a device without wire faults dropped the link");
    }
    answers += connection->abandonPartialFrame().bytes;
    std::size_t requests = 0;
    for (const DecodeEvent& e : whole)
        if (e.kind == DecodeEvent::Kind::Frame && e.frame.type == FrameType::Request) ++requests;
    std::size_t replies = 0;
    for (const DecodeEvent& e : decodeAll({answers})) {
        FUZZ_CHECK(e.kind == DecodeEvent::Kind::Frame && e.frame.type != FrameType::Request,
                   "the device sent a damaged frame or a request: " + shown(answers));
        if (e.frame.type == FrameType::Reply) ++replies;
    }
    FUZZ_CHECK(replies >= requests, std::to_string(requests) + " requests got " + std::to_string(replies) + " replies");
    FUZZ_CHECK(device->count <= static_cast<int>(requests), "a request ran more than once");
    return 0;
}
