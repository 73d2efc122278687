/*
 * Turns the bytes of each client connection into reply bytes, running each new request through the
 * shared handler once and answering retransmissions and NAKs from the reply remembered for that
 * session. Connection::process drains its decoder and hands each request or NAK to answer, which
 * looks up the session's last reply under the server mutex; send encodes the reply and applies any
 * drop or garble fault the handler asks for.
 */
#include "link/link_server.h"

#include "link/wire_faults.h"

namespace quon::link {

LinkServer::LinkServer(std::shared_ptr<IRequestHandler> handler) : handler_(std::move(handler)) {}

LinkServer::Output LinkServer::Connection::receive(std::string_view bytes) {
    // Feeding before processing lets one chunk that holds several frames yield all their replies
    // in a single Output.
    decoder_.feed(bytes);
    return process();
}

LinkServer::Output LinkServer::Connection::abandonPartialFrame() {
    decoder_.abandon();
    return process();
}

LinkServer::Output LinkServer::Connection::process() {
    Output out;
    while (auto event = decoder_.next()) {
        // A damaged request is NAKed with the session and sequence number its header carried, so
        // the client retransmits it; other damaged frames get no answer.
        if (event->kind == DecodeEvent::Kind::Damaged) {
            if (event->frame.type == FrameType::Request)
                out.bytes += encodeFrame({FrameType::Nak, event->frame.session, event->frame.seq, {}});
            continue;
        }
        if (event->frame.type == FrameType::Reply) continue;  // not ours to answer
        // A dropped reply ends the connection: clearing the decoder and breaking out means no
        // later frame in the same chunk is answered.
        if (!server_.answer(event->frame, out)) {
            out.close = true;
            decoder_.clear();
            break;
        }
    }
    return out;
}

bool LinkServer::answer(const Frame& frame, Output& out) {
    // All connections share last_ and sessionOrder_, so each answer is serialized by this lock.
    std::lock_guard lock(mutex_);
    WireFaults* faults = handler_->wireFaults();
    auto known = last_.find(frame.session);
    // Only the stored sequence number counts as a repeat; any other one, older or newer, runs the
    // handler as a new request.
    bool repeat = known != last_.end() && known->second.seq == frame.seq;

    if (frame.type == FrameType::Nak) {
        if (!repeat) {
            // A reply we no longer hold: ask for the request again.
            out.bytes += encodeFrame({FrameType::Nak, frame.session, frame.seq, {}});
            return true;
        }
        return send({FrameType::Reply, frame.session, frame.seq, known->second.payload}, out);
    }

    // A silent fault swallows the request, new or repeated, with no reply and nothing remembered,
    // so the client's retransmission is later handled as new.
    if (faults && faults->takeSilent()) return true;
    if (!repeat) {
        std::string reply = handler_->handle(frame.payload);
        // Only a first-seen session enters sessionOrder_; the 65th such session evicts the one
        // seen first, however recently that one was used.
        if (known == last_.end()) {
            sessionOrder_.push_back(frame.session);
            if (sessionOrder_.size() > kSessionsKept) {
                last_.erase(sessionOrder_.front());
                sessionOrder_.pop_front();
            }
        }
        auto& slot = last_[frame.session];
        slot.seq = frame.seq;
        slot.payload = std::move(reply);
        // Re-found because known was end() for a session just inserted.
        known = last_.find(frame.session);
    }
    return send({FrameType::Reply, frame.session, frame.seq, known->second.payload}, out);
}

bool LinkServer::send(const Frame& reply, Output& out) {
    std::string bytes = encodeFrame(reply);
    WireFaults* faults = handler_->wireFaults();
    // Half a frame reaches the client, which sees it cut off, and then the connection closes.
    if (faults && faults->takeDrop()) {
        out.bytes += bytes.substr(0, bytes.size() / 2);
        return false;
    }
    if (faults && faults->takeGarble()) {
        // With a 10-byte payload the byte at kHeaderSize + 5 is flipped; XOR with 0x55 always
        // changes it.
        std::size_t at = kHeaderSize + reply.payload.size() / 2;  // inside the payload, or its CRC
        bytes[at] = static_cast<char>(bytes[at] ^ 0x55);
    }
    out.bytes += bytes;
    return true;
}

}  // namespace quon::link
