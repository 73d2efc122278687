#pragma once
// The component's end of the device link: one request text out, one reply text
// back, over a serial line (termios), TCP, or a device object in this process.
//
// A request is framed (link/frame.h) with this client's session number and a
// new sequence number. The client waits for the reply; a damaged reply is
// NAKed, a request the device NAKs or leaves unanswered is retransmitted with
// the same sequence number (the device answers a retransmission from its last
// reply and never executes a request twice), a dropped TCP connection is
// reopened and the request retransmitted. A serial line that went away before
// the request was out is reopened too; one that went away after fails the
// request with kLinkDropped, since an unplugged device may come back without
// its last reply and run the request again; the next request reopens it.
// After `retransmissions` further tries the request fails with a link code.
//
// Link codes are retryable device error codes, between -8 and -1: a document
// must never be dropped because a cable was loose.

#include <chrono>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "common/device/result_codes.h"  // the link codes, kLinkTimeout to kLinkTooLarge
#include "common/result.h"

namespace quon::link {

class IRequestHandler;

// A short Greek text (Windows-1253) for a link code, for the reply text.
std::string linkErrorText(std::int16_t code);

struct LinkOptions {
    // From the last byte of a request to the first byte of its reply: the
    // device's own work (a signing writes its fiscal memory) fits in here.
    std::chrono::milliseconds replyTimeout{5000};
    // The longest silence inside a frame; a large document keeps flowing.
    std::chrono::milliseconds byteTimeout{1000};
    // Opening a serial port or connecting to a TCP address.
    std::chrono::milliseconds connectTimeout{3000};
    // Further tries after the first sending of a request.
    int retransmissions = 3;
};

struct LinkReply {
    std::int16_t code = 0;  // 0: text is the device's reply; else a link code
    std::string text;       // the reply, or linkErrorText(code)
    bool ok() const { return code == 0; }
};

class LinkClient {
public:
    virtual ~LinkClient() = default;

    // A link to the port a description names:
    //   "tcp:HOST:PORT"                   TCP, e.g. "tcp:127.0.0.1:9104"
    //   "serial:PATH[,BAUD]" or "PATH[,BAUD]" (PATH starting with "/")
    //                                     a serial device or pseudo-terminal,
    //                                     raw 8N1, BAUD 9600..230400 (default 115200)
    // Nothing is opened yet: the first request opens the port, and a request
    // after a failure opens it again. Fails only for a description it cannot read.
    static Result<std::unique_ptr<LinkClient>> open(std::string_view description, LinkOptions options = {});

    // A link to a device object in this process, through the same frames,
    // retransmissions and wire faults as a real line. The handler is shared:
    // several clients may talk to one device.
    static std::unique_ptr<LinkClient> inProcess(std::shared_ptr<IRequestHandler> device, LinkOptions options = {});

    // Sends one request and waits for its reply (blocking, bounded by the
    // options). A request larger than kMaxPayload gives kLinkTooLarge.
    virtual LinkReply request(std::string_view requestText) = 0;

    // Closes the port; the next request opens it again.
    virtual void close() = 0;

    virtual const LinkOptions& options() const = 0;
    virtual void setOptions(const LinkOptions& options) = 0;
};

}  // namespace quon::link
