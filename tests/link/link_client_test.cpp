#include "link/link_client.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <future>
#include <grp.h>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

#include "common/codec.h"
#include "link/fd_io.h"
#include "link/frame.h"
#include "link/request_handler.h"
#include "link/serial_port.h"
#include "link/sockets.h"
#include "link/wire_faults.h"
#include "support/forked_child.h"

namespace quon::link {
namespace {

// A device that echoes and counts what it executed.
class CountingDevice final : public IRequestHandler {
public:
    std::string handle(const std::string& request) override {
        ++executed;
        return "echo " + std::to_string(executed) + ": " + request;
    }
    WireFaults* wireFaults() override { return &faults; }
    int executed = 0;
    WireFaults faults;
};

LinkOptions fast() {
    LinkOptions options;
    options.replyTimeout = std::chrono::milliseconds(100);
    options.byteTimeout = std::chrono::milliseconds(50);
    options.connectTimeout = std::chrono::milliseconds(200);
    options.retransmissions = 2;
    return options;
}

class InProcessLink : public ::testing::Test {
protected:
    std::shared_ptr<CountingDevice> device = std::make_shared<CountingDevice>();
    std::unique_ptr<LinkClient> client = LinkClient::inProcess(device, fast());
};

TEST_F(InProcessLink, CarriesRequestAndReply) {
    LinkReply reply = client->request("a/");
    EXPECT_EQ(reply.code, 0);
    EXPECT_EQ(reply.text, "echo 1: a/");
    EXPECT_EQ(client->request(std::string("D//\x00\x02\x03/", 7)).text, std::string("echo 2: D//\x00\x02\x03/", 15));
}

// Each wire fault, how many times it strikes, what the caller gets, and how
// often the device executed the request.
TEST_F(InProcessLink, WireFaultsGiveRetryableCodesAndNeverExecuteTwice) {
    struct Case {
        const char* fault;
        int times;
        std::int16_t code;
        int executed;
    } cases[] = {
        {"silent", 1, 0, 1},             // lost request: retransmitted
        {"silent", 3, kLinkTimeout, 0},  // every try lost
        {"garble", 1, 0, 1},             // damaged reply: NAKed, sent again
        {"garble", 3, kLinkGarbled, 1},
        {"drop", 1, 0, 1},  // connection dropped: reconnected, retransmitted
        {"drop", 3, kLinkDropped, 1},
    };
    // A small document goes out in one write, a large one in parts.
    for (const std::string& request : {std::string("D//doc"), "D//" + std::string(100'000, 'd')}) {
        for (const auto& c : cases) {
            device->executed = 0;
            std::string fault = c.fault;
            if (fault == "silent") device->faults.silentFor(c.times);
            if (fault == "garble") device->faults.garbleFor(c.times);
            if (fault == "drop") device->faults.dropFor(c.times);
            LinkReply reply = client->request(request);
            EXPECT_EQ(reply.code, c.code) << c.fault << " " << c.times << ", " << request.size() << " bytes";
            EXPECT_EQ(device->executed, c.executed) << c.fault << " " << c.times << ", " << request.size() << " bytes";
            if (c.code == 0) EXPECT_EQ(reply.text, "echo 1: " + request);
            else
                EXPECT_FALSE(reply.text.empty());
            device->faults.clear();
            EXPECT_TRUE(client->request("a/").ok()) << "the link recovers after " << c.fault;
        }
    }
}

TEST(LinkDescription, ReadsTcpAndSerialAndRefusesTheRest) {
    EXPECT_TRUE(LinkClient::open("tcp:127.0.0.1:9104"));
    EXPECT_TRUE(LinkClient::open("tcp:[::1]:9104"));
    EXPECT_TRUE(LinkClient::open("/dev/ttyUSB0"));
    EXPECT_TRUE(LinkClient::open("serial:/dev/ttyS1,9600"));
    EXPECT_TRUE(LinkClient::open("/dev/ttyUSB0,230400"));
    for (const char* bad : {"", "com1", "tcp:", "tcp:host", "tcp:host:0", "tcp:host:70000", "tcp:host:x",
                            "/dev/ttyUSB0,12345", "/dev/ttyUSB0,", "serial:ttyS1"})
        EXPECT_FALSE(LinkClient::open(bad)) << bad;
}

TEST(LinkUnavailable, AMissingPortOrAClosedAddressIsRetryable) {
    auto serial = std::move(LinkClient::open("/dev/quon-no-such-port", fast())).value();
    LinkReply reply = serial->request("a/");
    EXPECT_EQ(reply.code, kLinkUnavailable);
    EXPECT_NE(reply.text.find("/dev/quon-no-such-port"), std::string::npos);

    auto listener = listenTcp("127.0.0.1", 0);  // a port that nobody serves once closed
    ASSERT_TRUE(listener);
    int port = listener->port;
    ::close(listener->fd);
    auto tcp = std::move(LinkClient::open("tcp:127.0.0.1:" + std::to_string(port), fast())).value();
    EXPECT_EQ(tcp->request("a/").code, kLinkUnavailable);
}

// A user who may not open the device is told which device and which group
// to join, not just that the link failed. The opener runs as nobody.
TEST(LinkUnavailable, ADeviceTheUserMayNotOpenIsNamedWithTheGroupToJoin) {
    if (::geteuid() != 0) GTEST_SKIP() << "needs root to open the device as another user";
    const group* dialout = ::getgrnam("dialout");
    if (!dialout) GTEST_SKIP() << "no dialout group on this system";
    const gid_t dialoutGid = dialout->gr_gid;
    auto opened = openPseudoTerminal();
    ASSERT_TRUE(opened) << opened.error();
    PseudoTerminal terminal = *opened;
    PseudoTerminal* pty = &terminal;
    ASSERT_EQ(::chown(pty->slavePath.c_str(), 0, dialoutGid), 0);
    ASSERT_EQ(::chmod(pty->slavePath.c_str(), 0660), 0);

    // The device's link behind a folder nobody may enter: its group is unknown.
    namespace fs = std::filesystem;
    const fs::path closed = fs::temp_directory_path() / ("quon-closed-" + std::to_string(::getpid()));
    fs::create_directories(closed);
    fs::create_symlink(pty->slavePath, closed / "usb-quon");
    fs::permissions(closed, fs::perms::owner_all);

    struct Case {
        std::string path;
        std::string group;  // the group the text asks to join, "" for none
    };
    const Case cases[] = {{pty->slavePath, "dialout"}, {(closed / "usb-quon").string(), ""}};
    for (const Case& c : cases) {
        testing::ForkedChild opener([&](testing::ForkedChild&) {
            if (::setgroups(0, nullptr) != 0 || ::setresgid(65534, 65534, 65534) != 0 ||
                ::setresuid(65534, 65534, 65534) != 0)
                return 10;
            auto serial = std::move(LinkClient::open(c.path, fast())).value();
            LinkReply reply = serial->request("a/");
            std::string text = win1253ToUtf8(reply.text);
            std::fprintf(stderr, "%s\n", text.c_str());
            if (reply.code != kLinkUnavailable) return 1;
            if (text.find("Δεν επιτρέπεται η πρόσβαση στη συσκευή " + c.path) == std::string::npos) return 2;
            bool asksGroup = text.find("ο χρήστης δεν ανήκει στην ομάδα") != std::string::npos;
            if (asksGroup != !c.group.empty()) return 3;
            if (!c.group.empty() && text.find("ομάδα " + c.group) == std::string::npos) return 4;
            return 0;
        });
        ASSERT_TRUE(opener.started());
        EXPECT_EQ(opener.wait(), 0) << c.path;
    }
    fs::remove_all(closed);
    closePseudoTerminal(*pty);
}

// The next request frame that arrives on a device's end of a line, if any
// arrives before `wait` is up.
std::optional<Frame> requestArriving(int master, std::chrono::milliseconds wait) {
    FrameDecoder decoder;
    auto deadline = std::chrono::steady_clock::now() + wait;
    for (;;) {
        std::string bytes;
        if (readSome(master, bytes, deadline) != IoResult::Ok) return std::nullopt;
        decoder.feed(bytes);
        if (auto event = decoder.next(); event && event->kind == DecodeEvent::Kind::Frame) return event->frame;
    }
}

// A serial device unplugged after it took a request may come back reset,
// without the reply it owed: the request is not sent to it again, but the
// next request reaches it through the same name, as /dev/serial/by-id does.
TEST(SerialReplug, ALineThatWentAwayFailsItsRequestAndTheNextOneOpensTheNewDevice) {
    namespace fs = std::filesystem;
    auto first = openPseudoTerminal();
    ASSERT_TRUE(first) << first.error();
    PseudoTerminal unplugged = *first;
    const fs::path byId = fs::temp_directory_path() / ("quon-by-id-" + std::to_string(::getpid()));
    fs::remove(byId);
    fs::create_symlink(unplugged.slavePath, byId);
    LinkOptions options = fast();
    options.replyTimeout = std::chrono::milliseconds(1000);  // the unplug, not a timeout, ends the request
    auto client = std::move(LinkClient::open(byId.string(), options)).value();

    auto lost = std::async(std::launch::async, [&] { return client->request("sign me"); });
    auto taken = requestArriving(unplugged.master, std::chrono::seconds(5));
    ASSERT_TRUE(taken);
    auto second = openPseudoTerminal();  // plugged back, under a new name the link now leads to
    ASSERT_TRUE(second) << second.error();
    PseudoTerminal back = *second;
    fs::remove(byId);
    fs::create_symlink(back.slavePath, byId);
    closePseudoTerminal(unplugged);
    EXPECT_EQ(lost.get().code, kLinkDropped);
    EXPECT_FALSE(requestArriving(back.master, std::chrono::milliseconds(300))) << "sent again to the new device";

    auto next = std::async(std::launch::async, [&] { return client->request("sign the next"); });
    auto arrived = requestArriving(back.master, std::chrono::seconds(5));
    ASSERT_TRUE(arrived);
    EXPECT_EQ(arrived->payload, "sign the next");
    std::string reply = encodeFrame({FrameType::Reply, arrived->session, arrived->seq, "signed"});
    ASSERT_EQ(writeAll(back.master, reply, std::chrono::milliseconds(1000)), IoResult::Ok);
    LinkReply answer = next.get();
    EXPECT_EQ(answer.code, 0);
    EXPECT_EQ(answer.text, "signed");
    closePseudoTerminal(back);
    fs::remove(byId);
}

// A peer that accepts the connection and never answers.
TEST(LinkTimeout, ASilentPeerTimesOutAfterTheRetransmissions) {
    auto listener = listenTcp("127.0.0.1", 0);
    ASSERT_TRUE(listener);
    auto client = std::move(LinkClient::open("tcp:127.0.0.1:" + std::to_string(listener->port), fast())).value();
    auto started = std::chrono::steady_clock::now();
    EXPECT_EQ(client->request("a/").code, kLinkTimeout);
    EXPECT_GE(std::chrono::steady_clock::now() - started, std::chrono::milliseconds(300));  // three waits of 100 ms
    ::close(listener->fd);
}

}  // namespace
}  // namespace quon::link
