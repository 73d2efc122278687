/*
 * Tests the raw output layer. PortMap maps port names such as LPT1 or COM1 to device paths and
 * holds a write wait, and both can be loaded from an ini file. parseSharedPrinter splits
 * \\host\queue names. RawOutput can be opened on a file, a folder, a mapped port or a shared
 * printer, then written to and closed; a shared printer collects the writes and sends one job at
 * close. FIFOs standing in for ports show that a device that takes no data fails within the wait
 * instead of blocking, and CupsPrinterSystem is run against servers that never answer.
 */
#include "driver/output/raw_output.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <arpa/inet.h>
#include <fcntl.h>
#include <filesystem>
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

#include "driver/output/cups_printer_system.h"
#include "support/fake_printers.h"
#include "support/silent_server.h"
#include "support/temp_dir.h"

namespace quon {
namespace {

using testing::FakePrinterSystem;
using testing::TempDir;

TEST(OutputPortMap, BuiltInPortsAndOverridesFromTheFile) {
    TempDir dir;
    // Lines have the form NAME=device with CR LF endings. '#' lines are skipped and spaces around
    // the parts are trimmed. Names then match in any case and with a trailing colon.
    auto file = dir.write("printerPorts.ini", "LPT1=/dev/usb/lp3\r\n# comment\r\nlpt9 = /tmp/lp9\r\n");
    PortMap ports = PortMap::load(file);
    EXPECT_EQ(ports.deviceOf("LPT1"), "/dev/usb/lp3");
    EXPECT_EQ(ports.deviceOf("lpt1:"), "/dev/usb/lp3");
    EXPECT_EQ(ports.deviceOf("LPT9"), "/tmp/lp9");
    // Ports the file does not name keep their built-in devices.
    EXPECT_EQ(ports.deviceOf("LPT2"), "/dev/usb/lp1");
    EXPECT_EQ(ports.deviceOf("com1"), "/dev/ttyS0");
    EXPECT_EQ(ports.deviceOf("PRN"), "/dev/usb/lp0");
    // A path is not a port, even if its name contains lpt1.
    EXPECT_EQ(ports.deviceOf("/var/out/lpt1.txt"), std::nullopt);
    // A missing file leaves only the built-in ports.
    EXPECT_EQ(PortMap::load(dir / "missing.ini").deviceOf("LPT1"), "/dev/usb/lp0");
}

TEST(OutputPortMap, TheWaitOfAPortComesFromTheFile) {
    TempDir dir;
    EXPECT_EQ(PortMap().wait(), kOutputWait);
    // wait=3 sets the wait in seconds.
    EXPECT_EQ(PortMap::load(dir.write("a.ini", "wait=3\r\nLPT1=/dev/usb/lp3\r\n")).wait(), std::chrono::seconds(3));
    // A non-number and zero are both rejected, leaving the default kOutputWait.
    EXPECT_EQ(PortMap::load(dir.write("b.ini", "WAIT=none\r\nWait=0\r\n")).wait(), kOutputWait);
    EXPECT_EQ(PortMap::load(dir.write("c.ini", "wait=3\r\n")).deviceOf("WAIT"), std::nullopt) << "not a port";
}

TEST(OutputPortMap, AFileSavedWithAByteOrderMarkMapsItsFirstPort) {
    TempDir dir;
    // The UTF-8 byte order mark before the first name is dropped; if it were kept, the first
    // line's name would not match LPT1.
    EXPECT_EQ(PortMap::load(dir.write("p.ini", "\xEF\xBB\xBFLPT1=/dev/usb/lp7\r\n")).deviceOf("LPT1"), "/dev/usb/lp7");
}

TEST(OutputSharedPrinter, HostAndQueue) {
    auto shared = parseSharedPrinter("\\\\MyServer\\MyPrinter");
    ASSERT_TRUE(shared);
    EXPECT_EQ(shared->host, "MyServer");
    EXPECT_EQ(shared->queue, "MyPrinter");
    // Rejected in turn: no queue, an empty host, an empty queue, a single leading backslash, and
    // forward slashes.
    for (const char* bad : {"\\\\MyServer", "\\\\\\q", "\\\\host\\", "\\host\\q", "//host/q"})
        EXPECT_FALSE(parseSharedPrinter(bad)) << bad;
}

TEST(OutputRawOutput, FilesAreReplacedOrAppendedToByteExact) {
    TempDir dir;
    FakePrinterSystem printers;
    auto file = dir.write("out.prn", "old");
    // Includes NUL, ESC and 0xFF bytes to show the data passes through unchanged; the explicit
    // length of 6 keeps the leading NUL.
    const std::string bytes("\x00\x1B\x40\r\n\xFF", 6);
    {
        // Append true adds after "old". The second open, with false, replaces the contents.
        auto out = RawOutput::open(file.string(), true, printers, PortMap());
        ASSERT_TRUE(out) << out.error();
        ASSERT_TRUE(out->write(bytes).ok());
        ASSERT_TRUE(out->close().ok());
    }
    EXPECT_EQ(dir.read("out.prn"), "old" + bytes);
    {
        auto out = RawOutput::open(file.string(), false, printers, PortMap());
        ASSERT_TRUE(out->write("new").ok());
        ASSERT_TRUE(out->close().ok());
    }
    EXPECT_EQ(dir.read("out.prn"), "new");
    EXPECT_FALSE(RawOutput::open((dir / "no/such/folder/x").string(), false, printers, PortMap()));
}

// A folder output keeps every printout: each output opened is a new file,
// whatever was there, and a folder that is not there is an error.
TEST(OutputRawOutput, AFolderKeepsEveryPrintoutInAFileOfItsOwn) {
    TempDir dir;
    FakePrinterSystem printers;
    std::filesystem::create_directories(dir / "out");
    // A trailing slash marks a folder, and each open makes a new .prn file in it.
    const std::string folder = (dir / "out").string() + "/";
    for (const char* document : {"first", "second", "third"}) {
        auto out = RawOutput::open(folder, false, printers, PortMap());
        ASSERT_TRUE(out) << out.error();
        ASSERT_TRUE(out->write(document).ok());
        ASSERT_TRUE(out->close().ok());
    }
    std::vector<std::string> kept;
    for (const auto& entry : std::filesystem::directory_iterator(dir / "out")) {
        EXPECT_TRUE(entry.path().filename().string().ends_with(".prn")) << entry.path();
        kept.push_back(dir.read("out/" + entry.path().filename().string()));
    }
    // Directory order is unspecified, so the contents are sorted before comparing.
    std::sort(kept.begin(), kept.end());
    EXPECT_EQ(kept, (std::vector<std::string>{"first", "second", "third"}));
    // A missing folder is not created, so the open fails.
    EXPECT_FALSE(RawOutput::open((dir / "missing").string() + "/", false, printers, PortMap()));
}

TEST(OutputRawOutput, APortWritesToItsMappedDeviceAndIsNeverCreated) {
    TempDir dir;
    FakePrinterSystem printers;
    PortMap ports;
    // Maps LPT1 to a path in the test folder that does not exist yet.
    ports.set("LPT1", (dir / "lp0").string());
    // A port whose device is missing fails the open. It creates neither the device nor a file
    // named like the port, and the error names the port as it was given.
    auto absent = RawOutput::open("lpt1", false, printers, ports);
    ASSERT_FALSE(absent);
    EXPECT_NE(absent.error().find("lpt1"), std::string::npos);
    EXPECT_FALSE(std::filesystem::exists(dir / "lp0"));
    EXPECT_FALSE(std::filesystem::exists("lpt1"));

    dir.write("lp0", "");  // the device is there
    // Once the device exists, the upper-case name maps to it and the write lands there.
    auto out = RawOutput::open("LPT1", false, printers, ports);
    ASSERT_TRUE(out) << out.error();
    ASSERT_TRUE(out->write("receipt").ok());
    ASSERT_TRUE(out->close().ok());
    EXPECT_EQ(dir.read("lp0"), "receipt");
}

TEST(OutputRawOutput, ASharedPrinterGetsOneJobAtCloseAndAFailedJobIsAnError) {
    FakePrinterSystem printers;
    // Append is true here, yet the job holds just the written bytes, and nothing is sent until
    // close.
    auto out = RawOutput::open("\\\\printsrv\\Receipts", true, printers, PortMap());
    ASSERT_TRUE(out);
    ASSERT_TRUE(out->write("a").ok());
    ASSERT_TRUE(out->write("b").ok());
    EXPECT_TRUE(printers.jobs.empty());
    ASSERT_TRUE(out->close().ok());
    ASSERT_EQ(printers.jobs.size(), 1u);
    EXPECT_EQ(printers.jobs[0].printer, "\\\\printsrv\\Receipts");
    EXPECT_EQ(printers.jobs[0].data, "ab");

    printers.nextResult = kRawPrintCannotOpen;
    auto failing = RawOutput::open("\\\\printsrv\\Gone", false, printers, PortMap());
    ASSERT_TRUE(failing->write("x").ok());  // the job fails only when it is sent
    EXPECT_FALSE(failing->close().ok());
    // A name without a queue is refused at open.
    EXPECT_FALSE(RawOutput::open("\\\\printsrv", false, printers, PortMap()));
}

TEST(OutputRawOutput, AnOutputLeftUnclosedKeepsItsFileButPrintsNoHalfDocument) {
    TempDir dir;
    FakePrinterSystem printers;
    {
        // Both outputs go out of scope without close. The file keeps its bytes, while the shared
        // printer's collected data is never sent.
        auto file = RawOutput::open((dir / "out.prn").string(), false, printers, PortMap());
        ASSERT_TRUE(file->write("written").ok());
        auto shared = RawOutput::open("\\\\printsrv\\Receipts", false, printers, PortMap());
        ASSERT_TRUE(shared->write("half").ok());
    }
    EXPECT_EQ(dir.read("out.prn"), "written");
    EXPECT_TRUE(printers.jobs.empty());
}

// A printer that takes no data: a FIFO standing in for /dev/usb/lp0 out of
// paper. Its reader, when it has one, reads `takes` bytes, then reads no
// more (stalled) or goes away (gone).
class OutputBlockedPort : public ::testing::Test {
protected:
    // A short wait keeps the failing cases quick; error messages quote it as 0.300 s.
    static constexpr std::chrono::milliseconds kWait{300};

    void SetUp() override {
        // The FIFO stands in for the device behind LPT1.
        ASSERT_EQ(::mkfifo(fifo_.c_str(), 0600), 0);
        ports_.set("LPT1", fifo_.string());
        ports_.setWait(kWait);
    }
    void TearDown() override {
        if (reader_.joinable()) reader_.join();
    }

    enum class Reader { Stalls, Goes };
    // The reader opens the FIFO at once (so that the port has a reader) and
    // starts reading once the writer is there; it holds the FIFO open until
    // release().
    void openReader() { readerFd_ = ::open(fifo_.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC); }
    // Blocking mode is restored so that reads wait for the writer, and at most `takes` bytes are
    // read. A stalling reader then waits on the release pipe with the FIFO still open but unread;
    // a reader that goes closes at once, so the writer sees a broken pipe.
    void startReading(std::size_t takes, Reader after) {
        reader_ = std::thread([this, takes, after] {
            ::fcntl(readerFd_, F_SETFL, 0);
            char buffer[4096];
            while (received_.size() < takes) {
                ssize_t n = ::read(readerFd_, buffer, std::min(sizeof buffer, takes - received_.size()));
                if (n <= 0) break;
                received_.append(buffer, static_cast<std::size_t>(n));
            }
            if (after == Reader::Stalls) {
                char wake;
                (void)!::read(release_[0], &wake, 1);
            }
            ::close(readerFd_);
        });
    }
    // Wakes a stalled reader so it closes the FIFO and its thread can end.
    void release() {
        char wake = 1;
        (void)!::write(release_[1], &wake, 1);
    }

    TempDir dir_;
    std::filesystem::path fifo_ = dir_ / "lp0";
    PortMap ports_;
    testing::FakePrinterSystem printers_;
    std::thread reader_;
    int readerFd_ = -1;
    std::string received_;
    int release_[2] = {-1, -1};
    bool pipeMade_ = ::pipe(release_) == 0;
};

TEST_F(OutputBlockedPort, APortWithNobodyReadingFailsTheOpenInsteadOfWaitingForever) {
    // Opening a FIFO for writing with no reader would block, so the open must give up after the
    // wait. This holds whether the FIFO is reached through the port map or by its path.
    for (const std::string& name : {std::string("LPT1"), fifo_.string()}) {  // as a port and as a file name
        auto out = RawOutput::open(name, false, printers_, ports_);
        ASSERT_FALSE(out) << name;
        EXPECT_NE(out.error().find("took no data for 0.300 s"), std::string::npos) << out.error();
    }
}

TEST_F(OutputBlockedPort, APortThatStopsTakingDataFailsTheWriteAndKeepsWhatItTook) {
    // 1 MiB is more than a pipe buffers, so the write must block once the reader stops reading.
    const std::string document(1 << 20, 'x');  // more than any pipe holds
    for (Reader after : {Reader::Stalls, Reader::Goes}) {
        received_.clear();
        openReader();
        // The open succeeds because the reader end is already open; reading starts only
        // afterwards.
        auto out = RawOutput::open("LPT1", false, printers_, ports_);
        ASSERT_TRUE(out) << out.error();
        startReading(1000, after);
        Status written = out->write(document);
        ASSERT_FALSE(written.ok());
        if (after == Reader::Stalls)
            EXPECT_NE(written.error().find("took no data"), std::string::npos) << written.error();
        else
            EXPECT_NE(written.error().find("Broken pipe"), std::string::npos) << written.error();
        EXPECT_FALSE(out->write("more").ok()) << "a failed port takes nothing more";
        EXPECT_FALSE(out->close().ok());
        release();
        reader_.join();
        // The reader received exactly the first 1000 bytes.
        EXPECT_EQ(received_, document.substr(0, 1000));
    }
}

TEST_F(OutputBlockedPort, APortThatKeepsTakingDataIsNeverCutOff) {
    const std::string document(1 << 20, 'y');
    openReader();
    auto out = RawOutput::open("LPT1", false, printers_, ports_);
    ASSERT_TRUE(out) << out.error();
    startReading(document.size(), Reader::Goes);
    // A reader that keeps draining lets the whole document through; the wait does not cut off a
    // port that keeps taking data.
    EXPECT_TRUE(out->write(document).ok());
    EXPECT_TRUE(out->close().ok());
    reader_.join();
    EXPECT_EQ(received_.size(), document.size());
}

// A print server that takes the connection and never answers: every call
// on it fails after the wait, none hangs.
TEST(OutputCupsServer, AServerThatNeverAnswersFailsTheJob) {
    // A listening socket that never accepts. The kernel completes connections into its backlog,
    // but nothing is ever read from them or answered.
    int listener = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    ASSERT_GE(listener, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    // Binding to port 0 lets the system choose a free port, and getsockname then reads back the
    // chosen one.
    ASSERT_EQ(::bind(listener, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    ASSERT_EQ(::listen(listener, 8), 0);
    ASSERT_EQ(::getsockname(listener, reinterpret_cast<sockaddr*>(&address), &length), 0);
    const std::string server = "127.0.0.1:" + std::to_string(ntohs(address.sin_port));

    // The 500 ms wait is what lets each call on the silent server fail instead of hanging.
    CupsPrinterSystem silent(server, std::chrono::milliseconds(500));
    EXPECT_NE(silent.rawJob("Receipts", "receipt"), kRawPrintOk);
    EXPECT_NE(silent.rawJobOnServer(server, "Receipts", "receipt"), kRawPrintOk);
    EXPECT_TRUE(silent.printerNames().empty());
    ::close(listener);
}

// Each call on a silent server costs several waits; once one has, the
// server is left alone for a while: the calls after it fail without
// connecting (a call that connected would wait on the server, which takes
// every connection it is offered).
TEST(OutputCupsServer, AServerThatDidNotAnswerIsNotAskedAgainAtOnce) {
    testing::SilentServer server;
    CupsPrinterSystem silent(server.address(), std::chrono::milliseconds(300));
    EXPECT_TRUE(silent.printerNames().empty());
    // The connection count after the first call; the calls that follow must not raise it.
    const int offered = server.connections();
    EXPECT_GT(offered, 0);
    EXPECT_TRUE(silent.defaultPrinter().empty());
    EXPECT_EQ(silent.rawJob("Receipts", "receipt"), kRawPrintCannotOpen);
    // FindPrinterIndex gives -1 when the printer cannot be found.
    EXPECT_EQ(FindPrinterIndex(silent, "Receipts"), -1);
    EXPECT_EQ(server.connections(), offered);
}

}  // namespace
}  // namespace quon
