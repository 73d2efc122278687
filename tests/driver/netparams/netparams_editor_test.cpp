// The network settings window's work, headless: the address test, the typed
// dots, the four entries and "Set", the boxes' entry rules, and the command
// sent through the device component to its emulated device.

#include "driver/netparams/netparams_editor.h"

#include <gtest/gtest.h>

#include "common/device/result_codes.h"
#include "component/component_texts.h"
#include "component/web_update_box.h"
#include "driver/config/startup_texts.h"
#include "driver/netparams/dotted_quad.h"
#include "driver/netparams/netparams_texts.h"
#include "driver/netparams/network_read_back.h"
#include "support/scripted_prompter.h"
#include "support/temp_dir.h"

namespace quon::testing {
namespace {

// The four boxes, for checks that apply to each.
constexpr NetBox kAllBoxes[] = {NetBox::txtIP, NetBox::txtNET, NetBox::txtGATE, NetBox::txtDNS};

// Accepted: four non-empty runs of ASCII digits joined by three dots, with leading zeros and any
// length allowed. Anything else is rejected, including spaces, signs, hex, exponents and non-ASCII
// digits.
TEST(IsDottedQuad, FourPartsOfDigitsWithoutARange) {
    const struct {
        const char* text;
        bool quad;
    } cases[] = {
        {"192.168.1.20", true},
        {"0.0.0.0", true},
        {"300.1.1.1", true},  // no range: the device refuses it, not the window
        {"1.2.3.99999999999", true},
        {"007.08.9.010", true},
        {"255.255.255.0.", false},  // five parts
        {"1.2.3.4.5", false},
        {"1.2.3", false},
        {"255.255.255.", false},  // an empty last part
        {"1..2.3", false},
        {".1.2.3", false},
        {"", false},
        {"...", false},
        {"1.2.3.x", false},
        {"1.2.3.4 ", false},
        {" 1.2.3.4", false},
        {"+1.2.3.4", false},
        {"-1.2.3.4", false},
        {"1.2.3.1e2", false},
        {"1.2.3.0x1F", false},
        {"1,2,3,4", false},
        {"1.2.3.4/5", false},           // a "/" would end the address's field in the command
        {"1.2.3.\xD9\xA4", false},      // an Arabic-Indic four
        {"1.2.3.\xEF\xBC\x94", false},  // a full-width four
    };
    for (const auto& c : cases) EXPECT_EQ(isDottedQuad(c.text), c.quad) << '"' << c.text << '"';
}

// Both forms turn each comma and each space into a dot and leave every other character as it is,
// so 'a, b' gives two dots in a row.
TEST(NetparamsTyping, CommaAndSpaceBecomeDots) {
    EXPECT_EQ(NetparamsEditor::typed("192,168 1,20"), "192.168.1.20");
    EXPECT_EQ(NetparamsEditor::typed("a, b;c"), "a..b;c");
    EXPECT_EQ(NetparamsEditor::typed(','), '.');
    EXPECT_EQ(NetparamsEditor::typed(' '), '.');
    EXPECT_EQ(NetparamsEditor::typed('7'), '7');
}

class NetparamsEditorTest : public ::testing::Test {
protected:
    NetparamsEditorTest() {
        // Two devices: the window must send on the port it is given.
        componentDir.write(
            "quonports.ini",
            "com1 = emulated:first timeout=300 retries=1\r\ncom2 = emulated:second timeout=300 retries=1\r\n");
        // Each test gets a fresh component over its own folder and ports file; the prompter
        // records every message box for the checks.
        box = std::make_unique<component::WebUpdateBox>(componentDir.path(), prompter);
    }
    NetparamsEditor editor() {
        // The box and the port are passed as getters that the editor calls to read them, so a test
        // can change port or replace box after the editor is made.
        return NetparamsEditor({prompter, [this] { return box.get(); }, [this] { return port; }});
    }
    std::string readBack(const std::string& on) { return networkReply(*box, on); }
    // The index counts '/'-separated parts of the device's reply. In
    // 's/0/OK/0/0/0/5/1/1/9104/0/1/IP/mask/gateway/DNS/', 12 is the IP and 14 the gateway.
    std::string field(const std::string& on, int index) { return networkField(*box, on, index); }
    // Edits all four boxes in the order IP, mask, gateway, DNS.
    static void fill(NetparamsEditor& e, const char* ip, const char* mask, const char* gateway, const char* dns) {
        e.textChanged(NetBox::txtIP, ip);
        e.textChanged(NetBox::txtNET, mask);
        e.textChanged(NetBox::txtGATE, gateway);
        e.textChanged(NetBox::txtDNS, dns);
    }

    TempDir componentDir;
    ScriptedPrompter prompter;
    std::unique_ptr<component::WebUpdateBox> box;
    std::string port = "com2";
};

TEST_F(NetparamsEditorTest, SetIsEnabledOnlyOnceEachBoxWasEditedIntoAnAddress) {
    NetparamsEditor e = editor();
    ASSERT_TRUE(isDottedQuad(kNetDesignText));
    for (NetBox b : kAllBoxes) {
        EXPECT_EQ(e.text(b), kNetDesignText);
        EXPECT_FALSE(e.fieldValid(b)) << "the design texts set no entry";
        EXPECT_EQ(e.colour(b), TextColour::Black);
    }
    EXPECT_FALSE(e.setEnabled()) << "an untouched window, although its texts are valid";
    EXPECT_FALSE(e.set());
    EXPECT_TRUE(prompter.shown().empty());
    EXPECT_EQ(field("com2", 12), "0.0.0.0") << "nothing was sent";

    // Each box sets its own entry only: DNS 0, GATE 1, IP 2, NET 3.
    EXPECT_EQ(static_cast<int>(NetBox::txtDNS), 0);
    EXPECT_EQ(static_cast<int>(NetBox::txtGATE), 1);
    EXPECT_EQ(static_cast<int>(NetBox::txtIP), 2);
    EXPECT_EQ(static_cast<int>(NetBox::txtNET), 3);
    e.textChanged(NetBox::txtIP, "192.168.1.20");
    EXPECT_TRUE(e.fieldValid(NetBox::txtIP));
    EXPECT_FALSE(e.fieldValid(NetBox::txtNET));
    e.textChanged(NetBox::txtNET, "255.255.255.0");
    e.textChanged(NetBox::txtGATE, "192.168.1.1");
    EXPECT_FALSE(e.setEnabled()) << "the DNS box was never edited";
    e.textChanged(NetBox::txtDNS, "0.0.0.0");  // typed back to the design text: an edit all the same
    EXPECT_TRUE(e.setEnabled());

    // Every change counts, and paints the text.
    e.textChanged(NetBox::txtGATE, "192.168.1.");
    // A quad with an empty last part is invalid, shown in red, and disables Set.
    EXPECT_FALSE(e.fieldValid(NetBox::txtGATE));
    EXPECT_EQ(e.colour(NetBox::txtGATE), TextColour::Red);
    EXPECT_FALSE(e.setEnabled());
    // 300 is not range-checked, so the text is black again and Set comes back.
    e.textChanged(NetBox::txtGATE, "192.168.1.300");
    EXPECT_EQ(e.colour(NetBox::txtGATE), TextColour::Black);
    EXPECT_TRUE(e.setEnabled());
}

TEST_F(NetparamsEditorTest, EnteringABoxSelectsItOrStartsTheAddress) {
    struct Case {
        const char* name;
        std::function<void(NetparamsEditor&)> before;
        NetBox entered;
        BoxEntry entry;
    };
    const auto ip = [](const char* text) { return [text](NetparamsEditor& e) { e.textChanged(NetBox::txtIP, text); }; };
    const Case cases[] = {
        {"IP valid, untouched mask", ip("192.168.1.20"), NetBox::txtNET, {true, "255.255.255.", 12, 0}},
        {"IP valid, untouched gateway", ip("192.168.1.20"), NetBox::txtGATE, {true, "192.168.1.", 10, 0}},
        {"IP valid, untouched DNS", ip("10.0.12.7"), NetBox::txtDNS, {true, "10.0.12.", 8, 0}},
        {"IP invalid, untouched gateway", ip("192.168.1"), NetBox::txtGATE, {false, "0.0.0.0", 0, 7}},
        {"IP invalid, untouched mask", ip("192.168.1."), NetBox::txtNET, {false, "0.0.0.0", 0, 7}},
        {"IP untouched", [](NetparamsEditor&) {}, NetBox::txtNET, {false, "0.0.0.0", 0, 7}},
        {"mask already typed",
         [](NetparamsEditor& e) {
             e.textChanged(NetBox::txtIP, "192.168.1.20");
             e.textChanged(NetBox::txtNET, "255.255.0.0");
         },
         NetBox::txtNET,
         {false, "255.255.0.0", 0, 11}},
        {"gateway typed back to the design text",
         [](NetparamsEditor& e) {
             e.textChanged(NetBox::txtIP, "192.168.1.20");
             e.textChanged(NetBox::txtGATE, "0.0.0.0");
         },
         NetBox::txtGATE,
         {true, "192.168.1.", 10, 0}},
        {"the IP box", ip("192.168.100.200"), NetBox::txtIP, {false, "192.168.100.200", 0, 15}},
        {"the IP box, untouched", [](NetparamsEditor&) {}, NetBox::txtIP, {false, "0.0.0.0", 0, 7}},
    };
    // A fresh editor for each case, so no case sees another's edits.
    for (const Case& c : cases) {
        NetparamsEditor e = editor();
        c.before(e);
        EXPECT_EQ(e.enter(c.entered), c.entry) << c.name;
    }

    // The window takes a filled text as a change: red until the last part is typed.
    NetparamsEditor e = editor();
    e.textChanged(NetBox::txtIP, "192.168.1.20");
    const BoxEntry mask = e.enter(NetBox::txtNET);
    e.textChanged(NetBox::txtNET, mask.text);
    EXPECT_FALSE(e.fieldValid(NetBox::txtNET));
    EXPECT_EQ(e.colour(NetBox::txtNET), TextColour::Red);
    EXPECT_FALSE(e.enter(NetBox::txtNET).replaced) << "entering it again keeps what it holds";
}

TEST_F(NetparamsEditorTest, SetSendsTheAddressesOnThePortAndTellsTheSuccess) {
    NetparamsEditor e = editor();
    fill(e, "192.168.1.20", "255.255.255.0", "192.168.1.1", "8.8.8.8");
    // The command is 'S/0/0/0/5/1/1/9104/0/1/' followed by the four addresses, each ended by '/'.
    EXPECT_EQ(e.command(), "S/0/0/0/5/1/1/9104/0/1/192.168.1.20/255.255.255.0/192.168.1.1/8.8.8.8/");

    port = "com9";  // the port is read at the click: an unmapped one fails, and the component says so
    // On an unmapped port, set returns false and the only box shown is the component's own.
    EXPECT_FALSE(e.set());
    ASSERT_EQ(prompter.shown().size(), 1u);
    EXPECT_EQ(prompter.shown()[0].title, component::texts::kBoxTitle) << prompter.shown()[0].text;

    port = "com2";
    // Success adds a second box, in the driver's name and with the information icon.
    ASSERT_TRUE(e.set());
    ASSERT_EQ(prompter.shown().size(), 2u);
    EXPECT_EQ(prompter.shown()[1].text, "Επιτυχής προγραμματισμός της Θύρας Ethernet του ΕΑΦΔΣΣ !");
    EXPECT_EQ(prompter.shown()[1].title, "QuonDriver");
    EXPECT_EQ(prompter.shown()[1].icon, MsgIcon::Information);

    // The stored reply is 's/0/OK/' followed by everything in the command after 'S/'.
    const std::string stored = "s/0/OK/0/0/0/5/1/1/9104/0/1/192.168.1.20/255.255.255.0/192.168.1.1/8.8.8.8/";
    EXPECT_EQ(readBack("com2"), stored);
    EXPECT_EQ(field("com1", 12), "0.0.0.0") << "the other device is untouched";

    // Kept by the device: a program started later reads them back.
    box.reset();
    // The emulated device keeps its state for a new component made over the same folder.
    box = std::make_unique<component::WebUpdateBox>(componentDir.path(), prompter);
    EXPECT_EQ(readBack("com2"), stored);
}

TEST_F(NetparamsEditorTest, ADeviceErrorKeepsEverythingAndAddsNoMessage) {
    NetparamsEditor e = editor();
    fill(e, "192.168.1.20", "255.255.255.0", "192.168.1.300", "8.8.8.8");  // valid here, not to the device
    ASSERT_TRUE(e.setEnabled());
    EXPECT_FALSE(e.set());
    // The component's own box tells the device's answer; the window adds none.
    ASSERT_EQ(prompter.shown().size(), 1u);
    EXPECT_EQ(prompter.shown()[0].title, component::texts::kBoxTitle);
    EXPECT_NE(prompter.shown()[0].text.find(std::to_string(kBadAddress)), std::string::npos)
        << prompter.shown()[0].text;
    EXPECT_NE(prompter.shown()[0].text.find("(GateWay)"), std::string::npos) << prompter.shown()[0].text;
    EXPECT_EQ(e.text(NetBox::txtGATE), "192.168.1.300");
    EXPECT_TRUE(e.setEnabled()) << "corrected, it can be sent again";
    EXPECT_EQ(field("com2", 12), "0.0.0.0");

    // With only the gateway corrected, set succeeds and field 14 holds the new gateway.
    e.textChanged(NetBox::txtGATE, "192.168.1.30");
    EXPECT_TRUE(e.set());
    EXPECT_EQ(field("com2", 14), "192.168.1.30");
}

TEST_F(NetparamsEditorTest, WithoutAComponentNothingIsSentAndTheUserIsTold) {
    // A getter that returns no component: set returns false, and the driver tells the user under
    // its own title.
    NetparamsEditor e({prompter, [] { return static_cast<IBox*>(nullptr); }, [] { return std::string("com2"); }});
    fill(e, "192.168.1.20", "255.255.255.0", "192.168.1.1", "8.8.8.8");
    EXPECT_FALSE(e.set());
    ASSERT_EQ(prompter.shown().size(), 1u);
    EXPECT_EQ(prompter.shown()[0].text, texts::kComponentUnusable);
    EXPECT_EQ(prompter.shown()[0].title, texts::kDriverTitle);
}

}  // namespace
}  // namespace quon::testing
