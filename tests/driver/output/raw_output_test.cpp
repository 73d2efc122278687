#include "driver/output/raw_output.h"

#include <filesystem>
#include <gtest/gtest.h>

#include "fake_printers.h"
#include "support/temp_dir.h"

namespace quon {
namespace {

using testing::FakePrinterSystem;
using testing::TempDir;

TEST(OutputPortMap, BuiltInPortsAndOverridesFromTheFile) {
    TempDir dir;
    auto file = dir.write("printerPorts.ini", "LPT1=/dev/usb/lp3\r\n# comment\r\nlpt9 = /tmp/lp9\r\n");
    PortMap ports = PortMap::load(file);
    EXPECT_EQ(ports.deviceOf("LPT1"), "/dev/usb/lp3");
    EXPECT_EQ(ports.deviceOf("lpt1:"), "/dev/usb/lp3");
    EXPECT_EQ(ports.deviceOf("LPT9"), "/tmp/lp9");
    EXPECT_EQ(ports.deviceOf("LPT2"), "/dev/usb/lp1");
    EXPECT_EQ(ports.deviceOf("com1"), "/dev/ttyS0");
    EXPECT_EQ(ports.deviceOf("PRN"), "/dev/usb/lp0");
    EXPECT_EQ(ports.deviceOf("/var/out/lpt1.txt"), std::nullopt);
    EXPECT_EQ(PortMap::load(dir / "missing.ini").deviceOf("LPT1"), "/dev/usb/lp0");
}

TEST(OutputSharedPrinter, HostAndQueue) {
    auto shared = parseSharedPrinter("\\\\MyServer\\MyPrinter");
    ASSERT_TRUE(shared);
    EXPECT_EQ(shared->host, "MyServer");
    EXPECT_EQ(shared->queue, "MyPrinter");
    for (const char* bad : {"\\\\MyServer", "\\\\\\q", "\\\\host\\", "\\host\\q", "//host/q"})
        EXPECT_FALSE(parseSharedPrinter(bad)) << bad;
}

TEST(OutputRawOutput, FilesAreReplacedOrAppendedToByteExact) {
    TempDir dir;
    FakePrinterSystem printers;
    auto file = dir.write("out.prn", "old");
    const std::string bytes("\x00\x1B\x40\r\n\xFF", 6);
    {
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

TEST(OutputRawOutput, APortWritesToItsMappedDeviceAndIsNeverCreated) {
    TempDir dir;
    FakePrinterSystem printers;
    PortMap ports;
    ports.set("LPT1", (dir / "lp0").string());
    auto absent = RawOutput::open("lpt1", false, printers, ports);
    ASSERT_FALSE(absent);
    EXPECT_NE(absent.error().find("lpt1"), std::string::npos);
    EXPECT_FALSE(std::filesystem::exists(dir / "lp0"));
    EXPECT_FALSE(std::filesystem::exists("lpt1"));

    dir.write("lp0", "");  // the device is there
    auto out = RawOutput::open("LPT1", false, printers, ports);
    ASSERT_TRUE(out) << out.error();
    ASSERT_TRUE(out->write("receipt").ok());
    ASSERT_TRUE(out->close().ok());
    EXPECT_EQ(dir.read("lp0"), "receipt");
}

TEST(OutputRawOutput, ASharedPrinterGetsOneJobAtCloseAndAFailedJobIsAnError) {
    FakePrinterSystem printers;
    auto out = RawOutput::open("\\\\printsrv\\Receipts", true, printers, PortMap());
    ASSERT_TRUE(out);
    out->write("a");
    out->write("b");
    EXPECT_TRUE(printers.jobs.empty());
    ASSERT_TRUE(out->close().ok());
    ASSERT_EQ(printers.jobs.size(), 1u);
    EXPECT_EQ(printers.jobs[0].printer, "\\\\printsrv\\Receipts");
    EXPECT_EQ(printers.jobs[0].data, "ab");

    printers.nextResult = kRawPrintCannotOpen;
    auto failing = RawOutput::open("\\\\printsrv\\Gone", false, printers, PortMap());
    failing->write("x");
    EXPECT_FALSE(failing->close().ok());
    EXPECT_FALSE(RawOutput::open("\\\\printsrv", false, printers, PortMap()));
}

TEST(OutputRawOutput, AnOutputLeftUnclosedKeepsItsFileButPrintsNoHalfDocument) {
    TempDir dir;
    FakePrinterSystem printers;
    {
        auto file = RawOutput::open((dir / "out.prn").string(), false, printers, PortMap());
        file->write("written");
        auto shared = RawOutput::open("\\\\printsrv\\Receipts", false, printers, PortMap());
        shared->write("half");
    }
    EXPECT_EQ(dir.read("out.prn"), "written");
    EXPECT_TRUE(printers.jobs.empty());
}

}  // namespace
}  // namespace quon
