/*
 * Checks how PortMap turns quonports.ini text into links for named ports: the bare, emulated,
 * serial and tcp targets, the timeout and retries options, and the "*" line that serves ports
 * named nowhere else. Bad lines are skipped and each is reported in the problems vector, while
 * good lines still map. loadPortMap reads the map from a file, writes the default text when the
 * file is missing, and maps nothing when the file exists but cannot be read.
 */
#include "component/port_map.h"

#include <gtest/gtest.h>

#include "common/text_file.h"
#include "support/temp_dir.h"

namespace quon::component {
namespace {
using quon::testing::TempDir;

TEST(PortMap, EachKindOfTargetAndItsOptions) {
    std::vector<std::string> problems;
    // parse fills problems as it goes, so a clean map is shown by the vector staying empty.
    PortMap map = PortMap::parse(
        "# comment\r\n"
        "COM1 = emulated\r\n"
        "com2 = serial:/dev/ttyUSB0:19200 timeout=800 retries=2\r\n"
        "com3 = tcp:192.168.1.50:4001\r\n"
        "com4 = /dev/ttyS0\r\n"
        "com5 = emulated:bench\r\n"
        "com6 = serial:/dev/serial/by-id/usb-FTDI_FT232R_USB_UART_A50285BI-if00-port0:9600\r\n"
        "com7 = /dev/quon/Quon_Signer_QBX00000042\r\n"
        "* = tcp:127.0.0.1:9104\r\n",
        &problems);
    EXPECT_TRUE(problems.empty());
    auto com1 = map.lookup("com1");
    ASSERT_TRUE(com1);
    EXPECT_EQ(com1->kind, LinkKind::Emulated);
    EXPECT_EQ(com1->address, "");
    // Lookup ignores case and surrounding spaces: " Com2 " finds the line written "com2".
    auto com2 = map.lookup(" Com2 ");
    ASSERT_TRUE(com2);
    EXPECT_EQ(com2->kind, LinkKind::Serial);
    EXPECT_EQ(com2->address, "/dev/ttyUSB0");
    EXPECT_EQ(com2->baud, 19200);
    EXPECT_EQ(com2->timeoutMs, 800);
    EXPECT_EQ(com2->retries, 2);
    EXPECT_EQ(map.lookup("com3")->kind, LinkKind::Tcp);
    EXPECT_EQ(map.lookup("com3")->address, "192.168.1.50:4001");
    EXPECT_EQ(map.lookup("com4")->address, "/dev/ttyS0");
    // A bare device path with no speed leaves baud empty, so the link picks its own rate.
    EXPECT_FALSE(map.lookup("com4")->baud) << "the link's own default";
    EXPECT_EQ(map.lookup("com5")->address, "bench");
    // The stable names udev gives a USB serial device.
    EXPECT_EQ(map.lookup("com6")->address, "/dev/serial/by-id/usb-FTDI_FT232R_USB_UART_A50285BI-if00-port0");
    EXPECT_EQ(map.lookup("com6")->baud, 9600);
    EXPECT_EQ(map.lookup("com7")->address, "/dev/quon/Quon_Signer_QBX00000042");
    // No line names com9, so the "*" line answers for it.
    EXPECT_EQ(map.lookup("com9")->address, "127.0.0.1:9104") << "the \"*\" line";
}

TEST(PortMap, BadLinesAreReportedAndSkipped) {
    std::vector<std::string> problems;
    PortMap map = PortMap::parse(
        "com1 = tcp:host\r\n"
        "com2 = tcp:host:99999\r\n"
        "com3 = serial:/dev/ttyS0:fast\r\n"
        "com4 = printer\r\n"
        "com5 emulated\r\n"
        "com6 = emulated timeout=0\r\n"
        "com7 = emulated\r\n"
        "com7 = tcp:h:1\r\n"
        "com8 = serial:/dev/ttyS0:4294967296\r\n"  // no speed, however it is cut to a number
        "com9 = /dev/ttyS1:9999999999999999\r\n",
        &problems);
    // Ten lines give eight problems: both com7 lines are valid, so neither is reported and the
    // second replaces the first.
    EXPECT_EQ(problems.size(), 8u);
    for (const char* port : {"com1", "com2", "com3", "com4", "com5", "com6", "com8", "com9"})
        EXPECT_FALSE(map.lookup(port)) << port;
    EXPECT_EQ(map.lookup("com7")->kind, LinkKind::Tcp) << "a later line wins";
}

// The README's own lines, comments and all, in a file an editor saved with a
// byte-order mark: every port reaches the device its line names.
TEST(PortMap, TheReadmesLinesSavedWithAByteOrderMarkMapEveryPort) {
    const std::string readme =
        "com1 = serial:/dev/ttyUSB0:115200   # a serial line (the speed is optional)\r\n"
        "com2 = tcp:192.168.1.50:9104        # a device on the network\r\n"
        "*    = emulated                     # every port not named above\r\n";
    // Both texts must map the same way, so a leading UTF-8 byte-order mark and the "#" remarks
    // after each target are ignored.
    for (const std::string& text : {readme, "\xEF\xBB\xBF" + readme}) {
        std::vector<std::string> problems;
        PortMap map = PortMap::parse(text, &problems);
        EXPECT_TRUE(problems.empty()) << problems.front();
        ASSERT_TRUE(map.lookup("com1"));
        EXPECT_EQ(map.lookup("com1")->kind, LinkKind::Serial);
        EXPECT_EQ(map.lookup("com1")->baud, 115200);
        EXPECT_EQ(map.lookup("com2")->kind, LinkKind::Tcp);
        EXPECT_EQ(map.lookup("com2")->address, "192.168.1.50:9104");
        EXPECT_EQ(map.lookup("com3")->kind, LinkKind::Emulated);
    }
}

TEST(PortMap, ABadLineIsNamedByItsFileAndNumber) {
    TempDir dir;
    const auto file = dir.write("quonports.ini", "# the shop's device\r\ncom1 = tpc:10.0.0.5:9104\r\n");
    std::vector<std::string> problems;
    EXPECT_FALSE(loadPortMap(file, &problems).lookup("com1"));
    ASSERT_EQ(problems.size(), 1u);
    EXPECT_EQ(problems[0], file.string() + ", line 2: unknown target \"tpc:10.0.0.5:9104\"; the line is ignored");
}

TEST(PortMap, AFreshInstallMapsEveryPortToTheEmulatedDevice) {
    TempDir dir;
    PortMap map = loadPortMap(dir / "quonports.ini");
    // "com" with no number and "COM2" in capitals both fall to the default's emulated mapping.
    for (const char* port : {"com1", "COM2", "com"}) EXPECT_EQ(map.lookup(port)->kind, LinkKind::Emulated);
    EXPECT_EQ(dir.read("quonports.ini"), defaultPortMapText()) << "the default is written for the user to edit";

    // A map that exists but cannot be read maps nothing: never the emulator by mistake.
    std::filesystem::remove(dir / "quonports.ini");
    // A directory at the map's path exists but cannot be read as text, so loading fails rather
    // than writing the default.
    std::filesystem::create_directory(dir / "quonports.ini");
    std::vector<std::string> problems;
    EXPECT_FALSE(loadPortMap(dir / "quonports.ini", &problems).lookup("com1"));
    EXPECT_FALSE(problems.empty());
}

}  // namespace
}  // namespace quon::component
