// The component against the emulator program, a separate process, over TCP
// and over a pseudo-terminal, as it would talk to a real device.
#include <gtest/gtest.h>

#include "common/codec.h"
#include "common/wildcard.h"
#include "component/box_fixture.h"
#include "component/web_update_box.h"
#include "support/emulator_process.h"

namespace quon::component {
namespace {
namespace fs = std::filesystem;
using namespace quon::component::testing;
using quon::testing::EmulatorProcess;
using quon::testing::ScriptedPrompter;
using quon::testing::TempDir;

// Port "tcp" reaches the emulator over TCP, port "pty" over its pseudo-terminal.
struct OverTheWire : ::testing::TestWithParam<std::string> {
    // deviceDir is declared before emulator, so its path already exists when it is used in this
    // initializer list.
    OverTheWire() : emulator({deviceDir.path() / "device", true, true, ""}) {
        EXPECT_TRUE(emulator.start()) << emulator.error();
        mapPorts();
        box = std::make_unique<WebUpdateBox>(dir.path(), prompter);
        box->createTaxFiles(true);
        box->sFieldDelimiter("/");
    }
    // A restarted emulator has a new TCP port and pseudo-terminal.
    void mapPorts() {
        // Both ports are written on every call, with a timeout of 400 and a single retry.
        dir.write("quonports.ini", "tcp = " + emulator.tcpDescription() + " timeout=400 retries=1\r\n" +
                                       "pty = serial:" + emulator.ptyPath() + " timeout=400 retries=1\r\n");
    }
    const std::string& port() const { return GetParam(); }
    // Each call writes a new document file, so earlier signed files stay intact.
    Signed sign(const std::string& text, Variant variant = Variant::Normal) {
        return signFile(*box, port(), docs.write("doc" + std::to_string(++count) + ".txt", text), variant);
    }
    fs::path folder() { return signatureFolderOf(*box); }

    TempDir dir, docs, deviceDir;
    EmulatorProcess emulator;
    ScriptedPrompter prompter;
    std::unique_ptr<WebUpdateBox> box;
    int count = 0;
};

TEST_P(OverTheWire, EveryOperation) {
    // A document of a megabyte and more goes in one request.
    std::string big(1'500'000, 'x');
    // A newline every 80 bytes breaks the 1,500,000-byte document into lines.
    for (std::size_t i = 0; i < big.size(); i += 80) big[i] = '\n';
    Signed s = sign(big + "\r\n173/1/0/0/0/0/0.24/0/0/0/1.24\r\n");
    ASSERT_EQ(s.err, 0) << win1253ToUtf8(s.signature);
    // The last 11 characters of the 77-character signature, from position 66, are the serial of
    // the device that signed.
    EXPECT_EQ(s.signature.substr(66), emulator.serial());
    EXPECT_FALSE(box->signedOnEmulatedDevice()) << "a device on a link is no emulated one to the component";
    ASSERT_EQ(sign("\xB6\xCB\r\n", Variant::Elot).err, 0);
    Signed test = sign("test\r\n", Variant::Test);
    ASSERT_EQ(test.err, 0);
    // For a test signing the 8-digit counter at position 46 stays at zeros.
    EXPECT_EQ(test.signature.substr(46, 8), "00000000");
    std::string serial;
    box->signTest_Delete(serial, false);
    EXPECT_EQ(serial, emulator.serial());

    for (const auto& name : listFiles(folder(), "*_a.txt")) {
        bool ok = false;
        box->VerifySign((folder() / name).string(), ok);
        EXPECT_TRUE(ok) << name;
    }

    std::int16_t err = 0;
    std::string reply;
    box->SendCommand_(port(), "a/", err, reply, true, "");
    EXPECT_EQ(err, 0);
    EXPECT_EQ(replyField(reply, 3), emulator.serial());
    box->MakeZReport(port(), err, reply, true, "");
    ASSERT_EQ(err, 0) << win1253ToUtf8(reply);
    EXPECT_EQ(listFiles(folder(), "*_c.txt").size(), 1u);
    for (const char* range : {"", "1", "1-1"}) {
        box->CheckBoxSystem(port(), err, reply, true, range);
        EXPECT_EQ(err, 0) << range << ": " << win1253ToUtf8(reply);
    }
    box->GetVersionInfo(port(), err, reply, true, "");
    EXPECT_EQ(err, 0);
    EXPECT_EQ(splitLines(reply).size(), 4u);
    box->ReSendSignFiles(port(), err, reply, true, "");
    EXPECT_EQ(err, 0) << win1253ToUtf8(reply);
    // Every call here passes suppress as true, so no box is expected.
    EXPECT_TRUE(prompter.shown().empty());
}

// The map as an editor saves it, with a byte-order mark and comments after
// the targets: the device signs, not the emulated one the "*" line names.
TEST_P(OverTheWire, AMapSavedWithAByteOrderMarkReachesTheDeviceItNames) {
    // The map starts with a UTF-8 byte-order mark. A serial equal to the emulator's own shows that
    // the named line won over the "*" line.
    dir.write("quonports.ini", "\xEF\xBB\xBF" + port() + " = " +
                                   (port() == "tcp" ? emulator.tcpDescription() : "serial:" + emulator.ptyPath()) +
                                   "   # the shop's device\r\n*   = emulated   # every other port\r\n");
    Signed s = sign("RECEIPT 1\r\n");
    ASSERT_EQ(s.err, 0) << win1253ToUtf8(s.signature);
    EXPECT_EQ(s.signature.substr(66), emulator.serial());
    EXPECT_FALSE(box->signedOnEmulatedDevice());
}

TEST_P(OverTheWire, CountersSurviveARestartAndAKill) {
    ASSERT_EQ(sign("one\r\n").err, 0);
    ASSERT_EQ(sign("two\r\n").err, 0);
    EXPECT_EQ(totalCounter(*box, port()), 2);

    // After stop the link finds no device, and SendCommand_ gives a code between -8 and -1.
    ASSERT_EQ(emulator.stop(), 0);
    std::int16_t err = 0;
    std::string reply;
    box->SendCommand_(port(), "a/", err, reply, true, "");
    EXPECT_LT(err, 0) << "no device: a link code";
    EXPECT_GT(err, -9);

    ASSERT_TRUE(emulator.start()) << emulator.error();
    mapPorts();
    EXPECT_EQ(totalCounter(*box, port()), 2);
    ASSERT_EQ(sign("three\r\n").err, 0);

    // After a kill rather than an orderly stop, the counters the emulator keeps still read 3.
    emulator.kill();
    ASSERT_TRUE(emulator.start()) << emulator.error();
    mapPorts();
    EXPECT_EQ(totalCounter(*box, port()), 3);
    Signed four = sign("four\r\n");
    ASSERT_EQ(four.err, 0);
    EXPECT_EQ(four.signature.substr(46, 8), "00000004");
    box->CheckBoxSystem(port(), err, reply, true, "");
    EXPECT_EQ(err, 0) << win1253ToUtf8(reply);
}

TEST_P(OverTheWire, FaultsGiveTheirCodesAndTheDeviceStaysConsistent) {
    ASSERT_EQ(sign("before\r\n").err, 0);
    struct Case {
        const char* fault;
        std::vector<std::int16_t> codes;  // a pseudo-terminal has no connection to drop
    };
    // "drop" accepts -3, -2 or -1, because over a pseudo-terminal the drop shows up as silence or
    // garbling.
    const Case cases[] = {{"busy 1", {14}}, {"silent 2", {-1}}, {"garble 2", {-2}}, {"drop 2", {-3, -2, -1}}};
    for (const auto& c : cases) {
        ASSERT_EQ(emulator.control(c.fault).rfind("OK", 0), 0u) << c.fault;
        Signed s = sign("during\r\n");
        emulator.control("clear");
        EXPECT_NE(std::find(c.codes.begin(), c.codes.end(), s.err), c.codes.end()) << c.fault << ": " << s.err;
        // No faulted signing moves the counter, so the total stays at the 1 from "before".
        EXPECT_EQ(totalCounter(*box, port()), 1) << c.fault;
    }
    emulator.control("refuse");
    EXPECT_EQ(sign("refused\r\n").err, -10);
    Signed after = sign("after\r\n");
    ASSERT_EQ(after.err, 0);
    // The counter reads 00000002: none of the faulted or refused signings used up a number.
    EXPECT_EQ(after.signature.substr(46, 8), "00000002");
    std::int16_t err = 0;
    std::string reply;
    box->CheckBoxSystem(port(), err, reply, true, "");
    EXPECT_EQ(err, 0) << win1253ToUtf8(reply);
}

// Each test of the suite runs twice, once over "tcp" and once over "pty".
INSTANTIATE_TEST_SUITE_P(Links, OverTheWire, ::testing::Values("tcp", "pty"));

}  // namespace
}  // namespace quon::component
