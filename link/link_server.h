#pragma once
// The device's end of the link, apart from any transport: bytes from one
// connection in, bytes to send back out. It executes each request once: a
// retransmission (same session and sequence number) or a NAK is answered from
// the last reply of that session, across connections, so a client that lost
// a reply and reconnected gets it without the request running twice.

#include <cstdint>
#include <deque>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>

#include "link/frame.h"
#include "link/request_handler.h"

namespace quon::link {

class LinkServer {
public:
    explicit LinkServer(std::shared_ptr<IRequestHandler> handler);

    struct Output {
        std::string bytes;   // to send, in order
        bool close = false;  // then close the connection (a dropped link)
    };

    class Connection {
    public:
        explicit Connection(LinkServer& server) : server_(server) {}
        // Bytes that arrived from the client.
        Output receive(std::string_view bytes);
        // The client fell silent inside a frame: drop it and NAK it.
        Output abandonPartialFrame();
        bool midFrame() const { return decoder_.midFrame(); }

    private:
        Output process();
        LinkServer& server_;
        FrameDecoder decoder_;
    };

    std::unique_ptr<Connection> connect() { return std::make_unique<Connection>(*this); }
    IRequestHandler& handler() { return *handler_; }

private:
    // Adds the reply frame for `frame` to `out`; false when the connection
    // must close after it.
    bool answer(const Frame& frame, Output& out);
    bool send(const Frame& reply, Output& out);

    struct LastReply {
        std::uint32_t seq = 0;
        std::string payload;
    };
    static constexpr std::size_t kSessionsKept = 64;

    std::shared_ptr<IRequestHandler> handler_;
    std::mutex mutex_;
    std::map<std::uint32_t, LastReply> last_;  // by session
    std::deque<std::uint32_t> sessionOrder_;   // oldest first, for forgetting
};

}  // namespace quon::link
