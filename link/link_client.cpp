/*
 * The client side of the device link. LinkClient::open turns a "tcp:HOST:PORT" or
 * "[serial:]/path[,baud]" description into a FramedClient over the matching transport, and
 * inProcess connects one straight to a LinkServer. Each FramedClient::request sends one request
 * frame with a new sequence number. It reads through the FrameDecoder until a reply with the same
 * session and sequence number arrives, and in between it resends the request or a NAK. Opens,
 * sends, timeouts and damaged frames all draw on one retry count. Success and failure both end
 * with transport endExchange; a failure carries a code and its Windows-1253 text.
 */
#include "link/link_client.h"

#include <charconv>
#include <random>
#include <thread>

#include "common/codec.h"
#include "link/frame.h"
#include "link/link_server.h"
#include "link/serial_port.h"
#include "link/transport.h"

namespace quon::link {
namespace {

using Clock = std::chrono::steady_clock;

std::uint32_t newSession() {
    std::random_device random;
    std::uint32_t session = 0;
    while (session == 0) session = random();
    return session;
}

// The whole text must be a decimal number within [low, high]: "", "80x" and a port of "65536" all
// give nothing.
std::optional<int> readNumber(std::string_view text, int low, int high) {
    int value = 0;
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (ec != std::errc() || end != text.data() + text.size() || value < low || value > high) return std::nullopt;
    return value;
}

class FramedClient final : public LinkClient {
public:
    FramedClient(std::unique_ptr<Transport> transport, LinkOptions options)
        : transport_(std::move(transport)), options_(options), session_(newSession()) {}

    LinkReply request(std::string_view requestText) override;
    void close() override { transport_->close(); }
    const LinkOptions& options() const override { return options_; }
    void setOptions(const LinkOptions& options) override { options_ = options; }

private:
    // A frame goes out in one write; one with a large payload in three, so
    // that the payload is never copied into a frame of its own.
    IoResult send(const FrameParts& frame) {
        // A payload up to 64 KiB is copied into one buffer and sent in one write. A larger one
        // takes three writes, each with byteTimeout as its stall.
        if (frame.payload.size() <= kSentWhole) {
            std::string whole = frame.head;
            whole.append(frame.payload).append(frame.tail);
            return transport_->write(whole, options_.byteTimeout);
        }
        for (std::string_view part : {std::string_view(frame.head), frame.payload, std::string_view(frame.tail)})
            if (IoResult sent = transport_->write(part, options_.byteTimeout); sent != IoResult::Ok) return sent;
        return IoResult::Ok;
    }
    static constexpr std::size_t kSentWhole = 64 * 1024;

    LinkReply failed(std::int16_t code, const std::string& detail = {}) {
        // Ending the exchange on failure leaves the transport ready for the next request.
        transport_->endExchange();
        std::string text = linkErrorText(code);
        if (!detail.empty()) text += " (" + utf8ToWin1253(detail) + ")";
        return {code, text};
    }

    std::unique_ptr<Transport> transport_;
    LinkOptions options_;
    std::uint32_t session_;
    std::uint32_t seq_ = 0;
    bool everOpened_ = false;
    FrameDecoder decoder_;
};

LinkReply FramedClient::request(std::string_view requestText) {
    // A request that is too large is refused before it uses a sequence number.
    if (requestText.size() > kMaxPayload) return failed(kLinkTooLarge);
    ++seq_;
    const FrameParts request = encodeFrameParts(FrameType::Request, session_, seq_, requestText);
    // The NAK carries the same session and seq with an empty payload, asking the device to send
    // its reply again.
    const FrameParts nak = encodeFrameParts(FrameType::Nak, session_, seq_, {});
    decoder_.clear();

    // Retries come on top of the first send. With 2 retransmissions and every try timing out,
    // retry() succeeds twice and then fails, so three requests go out.
    int triesLeft = options_.retransmissions;
    std::int16_t failure = kLinkTimeout;
    std::string detail;
    const FrameParts* pending = &request;  // what goes out next
    bool mustSend = true;
    bool delivered = false;  // a whole request frame went out in this call
    Clock::time_point replyDeadline{}, lastByte{};

    // Schedules another try, or says that none is left.
    auto retry = [&](std::int16_t why, const FrameParts& what) {
        failure = why;
        // The cause is recorded even when no try is left, so failed() reports the latest one.
        if (triesLeft-- <= 0) return false;
        pending = &what;
        mustSend = true;
        return true;
    };

    for (;;) {
        if (!transport_->isOpen()) {
            auto opened = transport_->open(Clock::now() + options_.connectTimeout);
            if (!opened) {
                // The failure code tells a line that worked earlier in this client's life from one
                // never opened. The pause of 20 ms spaces out the attempts.
                failure = everOpened_ ? kLinkDropped : kLinkUnavailable;
                detail = opened.error();
                if (triesLeft-- <= 0) return failed(failure, detail);
                std::this_thread::sleep_for(std::chrono::milliseconds(20));
                continue;
            }
            everOpened_ = true;
            decoder_.clear();
            pending = &request;  // a new connection knows of no damaged reply: ask again
            mustSend = true;
        }
        if (mustSend) {
            IoResult sent = send(*pending);
            if (sent != IoResult::Ok) {
                transport_->close();
                // Once a whole request has gone out, a closed write is retried only when the
                // transport says the device it reopens is the same one.
                if (delivered && sent == IoResult::Closed && !transport_->sameDeviceAfterReopen())
                    return failed(kLinkDropped);
                // A failed send always retries the request, even if a NAK was pending.
                if (!retry(sent == IoResult::Timeout ? kLinkTimeout : kLinkDropped, request)) return failed(failure);
                continue;
            }
            mustSend = false;
            delivered = true;
            // The reply deadline restarts with every frame sent.
            replyDeadline = Clock::now() + options_.replyTimeout;
        }

        std::string bytes;
        // While a frame is partly in, the wait ends byteTimeout after its last byte, so a stalled
        // frame is cut off without waiting out the whole reply timeout.
        IoResult got = transport_->read(bytes, decoder_.midFrame() ? lastByte + options_.byteTimeout : replyDeadline);
        if (got == IoResult::Closed) {
            transport_->close();
            // The line went away with the request on it: a device that comes
            // back may have lost its last reply, so the request is not sent
            // again. The next request opens the line afresh.
            if (!transport_->sameDeviceAfterReopen()) return failed(kLinkDropped);
            if (!retry(kLinkDropped, request)) return failed(failure);
            continue;
        }
        if (got == IoResult::Ok) {
            lastByte = Clock::now();
            decoder_.feed(bytes);
        } else if (decoder_.midFrame()) {
            decoder_.abandon();  // the reply stopped halfway: reported as damaged below
        } else if (!retry(kLinkTimeout, request)) {
            return failed(failure);
        }

        while (auto event = decoder_.next()) {
            const Frame& frame = event->frame;
            if (frame.session != session_ || frame.seq != seq_) continue;  // a late reply to an earlier request
            if (event->kind == DecodeEvent::Kind::Damaged) {
                // Only a damaged reply is answered with a NAK. The break leaves the other events
                // queued, and the NAK goes out on the next pass.
                if (frame.type != FrameType::Reply) continue;
                if (!retry(kLinkGarbled, nak)) return failed(failure);
                break;
            }
            if (frame.type == FrameType::Reply) {
                transport_->endExchange();
                return {0, frame.payload};
            }
            if (frame.type == FrameType::Nak) {  // the device got our request damaged
                if (!retry(kLinkGarbled, request)) return failed(failure);
                break;
            }
        }
    }
}

}  // namespace

// Each known code has its own fixed text, and any other code gets the default text. All of them
// are converted to Windows-1253.
std::string linkErrorText(std::int16_t code) {
    switch (code) {
        case kLinkTimeout: return utf8ToWin1253("Η ΕΑΦΔΣΣ δεν απαντά");
        case kLinkGarbled: return utf8ToWin1253("Αλλοιωμένη απάντηση από την ΕΑΦΔΣΣ");
        case kLinkDropped: return utf8ToWin1253("Διακοπή σύνδεσης με την ΕΑΦΔΣΣ");
        case kLinkUnavailable: return utf8ToWin1253("Αδύνατη η σύνδεση με την ΕΑΦΔΣΣ");
        case kLinkTooLarge: return utf8ToWin1253("Πολύ μεγάλο μήνυμα για τη σύνδεση με την ΕΑΦΔΣΣ");
        default: return utf8ToWin1253("Σφάλμα σύνδεσης με την ΕΑΦΔΣΣ");
    }
}

Result<std::unique_ptr<LinkClient>> LinkClient::open(std::string_view description, LinkOptions options) {
    using R = Result<std::unique_ptr<LinkClient>>;
    if (description.starts_with("tcp:")) {
        std::string_view rest = description.substr(4);
        // rfind keeps the colons of an IPv6 host: "tcp:[::1]:9000" gives host "::1" after the
        // brackets are stripped, and port 9000.
        std::size_t colon = rest.rfind(':');
        if (colon == std::string_view::npos || colon == 0)
            return R::failure("expected tcp:HOST:PORT, got " + std::string(description));
        std::string host(rest.substr(0, colon));
        if (host.size() > 2 && host.front() == '[' && host.back() == ']') host = host.substr(1, host.size() - 2);
        auto port = readNumber(rest.substr(colon + 1), 1, 65535);
        if (!port) return R::failure("bad TCP port in " + std::string(description));
        return R(std::make_unique<FramedClient>(makeTcpTransport(host, *port), options));
    }
    // The "serial:" prefix is optional, and the path must be absolute.
    std::string_view path = description.starts_with("serial:") ? description.substr(7) : description;
    if (!path.starts_with("/")) return R::failure("unknown link description " + std::string(description));
    int baud = 115200;
    // "/dev/ttyS0,9600" gives the path "/dev/ttyS0" at 9600 baud. Without a comma the speed is
    // 115200, and a given speed must also pass isSupportedBaud.
    if (std::size_t comma = path.rfind(','); comma != std::string_view::npos) {
        auto speed = readNumber(path.substr(comma + 1), 1, 10'000'000);
        if (!speed || !isSupportedBaud(*speed))
            return R::failure("unsupported serial speed in " + std::string(description));
        baud = *speed;
        path = path.substr(0, comma);
    }
    return R(std::make_unique<FramedClient>(makeSerialTransport(std::string(path), baud), options));
}

std::unique_ptr<LinkClient> LinkClient::inProcess(std::shared_ptr<IRequestHandler> device, LinkOptions options) {
    // The transport holds the shared server, so the server lives as long as the client does.
    auto server = std::make_shared<LinkServer>(std::move(device));
    return std::make_unique<FramedClient>(makeInProcessTransport(std::move(server)), options);
}

}  // namespace quon::link
