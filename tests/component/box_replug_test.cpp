// The device unplugged and plugged back while the component stays loaded:
// the emulator program behind a pseudo-terminal reached through a link that
// is repointed, as /dev/serial/by-id/... is when the device comes back.
#include <gtest/gtest.h>

#include "common/codec.h"
#include "common/device/result_codes.h"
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

struct Replug : ::testing::Test {
    Replug() : emulator({deviceDir.path() / "device", true, false, ""}) {
        EXPECT_TRUE(emulator.start()) << emulator.error();
        plugIn();
        dir.write("quonports.ini", "com1 = serial:" + byId.string() + " timeout=400 retries=1\r\n");
        box = std::make_unique<WebUpdateBox>(dir.path(), prompter);
        box->createTaxFiles(true);
        box->sFieldDelimiter("/");
    }
    // The stable name now leads to the emulator's current pseudo-terminal.
    void plugIn() {
        fs::remove(byId);
        fs::create_symlink(emulator.ptyPath(), byId);
    }
    Signed sign(const std::string& text) {
        return signFile(*box, "com1", docs.write("doc" + std::to_string(++count) + ".txt", text));
    }

    TempDir dir, docs, deviceDir;
    const fs::path byId = deviceDir.path() / "usb-quon-if00";
    EmulatorProcess emulator;
    ScriptedPrompter prompter;
    std::unique_ptr<WebUpdateBox> box;
    int count = 0;
};

TEST_F(Replug, TheNextCallAfterTheDeviceCameBackSignsOnceWithoutARestart) {
    Signed first = sign("one\r\n");
    ASSERT_EQ(first.err, 0) << win1253ToUtf8(first.signature);
    EXPECT_EQ(totalCounter(*box, "com1"), 1);

    ASSERT_EQ(emulator.stop(), 0);  // unplugged: the pseudo-terminal is gone
    Signed unplugged = sign("two\r\n");
    EXPECT_EQ(unplugged.err, kLinkDropped);

    ASSERT_TRUE(emulator.start()) << emulator.error();
    plugIn();
    Signed back = sign("three\r\n");
    ASSERT_EQ(back.err, 0) << win1253ToUtf8(back.signature);
    EXPECT_EQ(back.signature.substr(46, 8), "00000002") << "one signature per signed document";
    EXPECT_EQ(totalCounter(*box, "com1"), 2);

    // Unplugged and back between two calls, with nothing asked meanwhile.
    ASSERT_EQ(emulator.stop(), 0);
    ASSERT_TRUE(emulator.start()) << emulator.error();
    plugIn();
    Signed again = sign("four\r\n");
    ASSERT_EQ(again.err, 0) << win1253ToUtf8(again.signature);
    EXPECT_EQ(again.signature.substr(46, 8), "00000003");
    EXPECT_EQ(totalCounter(*box, "com1"), 3);
    EXPECT_TRUE(prompter.shown().empty());
}

}  // namespace
}  // namespace quon::component
