// The technicians' test window's work, headless, over the real device component
// and its emulated device: the four Param.ini values it takes, and for each
// button which operation it calls with which arguments and what it shows.

#include "tool/technician_test.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

#include "common/codec.h"
#include "common/text_file.h"
#include "common/wildcard.h"
#include "component/box_fixture.h"
#include "component/web_update_box.h"
#include "support/forwarding_box.h"
#include "support/scripted_prompter.h"
#include "support/temp_dir.h"
#include "tool/tool_texts.h"

namespace quon::tool {
namespace {
namespace fs = std::filesystem;
using quon::testing::ScriptedPrompter;
using quon::testing::ShownBox;
using quon::testing::TempDir;

// Renders a flag the way the call log spells it, so a suppress or dos argument of true reads "1"
// and false reads "0" in the expected strings.
std::string flag(bool on) { return on ? "1" : "0"; }

// The real component, with every call the window makes written down with its
// arguments, and what came back.
class ArgumentLog final : public quon::testing::ForwardingBox {
public:
    using ForwardingBox::ForwardingBox;

    // One entry per overridden call, in call order, as the operation name with its arguments
    // joined by ", "; tests clear it before a press and compare it to exactly one expected entry.
    std::vector<std::string> calls;
    // err and reply describe only the most recent port call, since each override overwrites them
    // through keep; the expected result texts are built from these after the press.
    std::int16_t err = 0;
    std::string reply;  // or the signature; Windows-1253
    // Set only by VerifySign, which has no port, error code or reply and so leaves err and reply
    // as the previous call left them.
    bool ok = false;

    // Each override records its arguments before forwarding, so the log shows what the window
    // passed, and then keeps what the real component returned.
    void MakeZReport(const std::string& port, std::int16_t& e, std::string& r, bool suppress,
                     const std::string& last) override {
        calls.push_back("MakeZReport(" + port + ", " + flag(suppress) + ", " + last + ")");
        ForwardingBox::MakeZReport(port, e, r, suppress, last);
        keep(e, r);
    }
    void Sign_(const std::string& port, const std::string& path, std::int16_t& e, std::string& signature, bool suppress,
               std::string& qrData, bool dos) override {
        // qrData is a non-const reference; the log takes its value as passed in, which is where
        // the expected strings place the window's last-argument text ("KRW").
        calls.push_back("Sign_(" + port + ", " + path + ", " + flag(suppress) + ", " + qrData + ", " + flag(dos) + ")");
        ForwardingBox::Sign_(port, path, e, signature, suppress, qrData, dos);
        // For signing, the signature takes the place of the reply, so reply holds the signature
        // afterwards.
        keep(e, signature);
    }
    void GetVersionInfo(const std::string& port, std::int16_t& e, std::string& r, bool suppress,
                        const std::string& last) override {
        calls.push_back("GetVersionInfo(" + port + ", " + flag(suppress) + ", " + last + ")");
        ForwardingBox::GetVersionInfo(port, e, r, suppress, last);
        keep(e, r);
    }
    void ReSendSignFiles(const std::string& port, std::int16_t& e, std::string& r, bool suppress,
                         const std::string& last) override {
        calls.push_back("ReSendSignFiles(" + port + ", " + flag(suppress) + ", " + last + ")");
        ForwardingBox::ReSendSignFiles(port, e, r, suppress, last);
        keep(e, r);
    }
    void SendCommand_(const std::string& port, const std::string& command, std::int16_t& e, std::string& r,
                      bool suppress, const std::string& last) override {
        calls.push_back("SendCommand_(" + port + ", " + command + ", " + flag(suppress) + ", " + last + ")");
        ForwardingBox::SendCommand_(port, command, e, r, suppress, last);
        keep(e, r);
    }
    void CheckBoxSystem(const std::string& port, std::int16_t& e, std::string& r, bool suppress,
                        const std::string& range) override {
        calls.push_back("CheckBoxSystem(" + port + ", " + flag(suppress) + ", " + range + ")");
        ForwardingBox::CheckBoxSystem(port, e, r, suppress, range);
        keep(e, r);
    }
    void VerifySign(const std::string& path, bool& result) override {
        calls.push_back("VerifySign(" + path + ")");
        ForwardingBox::VerifySign(path, result);
        ok = result;
    }

private:
    void keep(std::int16_t e, const std::string& r) {
        err = e;
        reply = r;
    }
};

// Runs the window's work over the real component reached through the logging wrapper, with a
// scripted prompter and separate temporary folders for the current folder, the application folder,
// the component and the documents.
class TechnicianTestWork : public ::testing::Test {
protected:
    TechnicianTestWork() {
        // The "*" entry maps every port name to the emulated device, so tests can use com1, com2
        // and com3 alike; it is written in the constructor body, after all members, the component
        // included, have been built.
        componentDir.write("quonports.ini", "* = emulated timeout=300 retries=1\r\n");
        // The driver keeps the tax files, so that a signed document leaves files to verify.
        app.write("Param2.ini", "[taxEKeep]=True\r\n");
    }
    // By default the window reaches the component through the log, so every call is recorded; a
    // test may pass a factory returning nullptr instead. The lambda captures this, so the window
    // must not outlive the fixture.
    TechnicianTest make(std::function<IBox*()> box = {}) {
        if (!box) box = [this] { return &log; };
        return TechnicianTest({prompter, std::move(box), current.path(), app.path()});
    }
    // The messages the window itself showed (the component's carry its own title).
    std::vector<ShownBox> windowBoxes() const {
        std::vector<ShownBox> own;
        // Boxes the component raised carry their own title, so comparing titles separates them
        // from the window's own boxes.
        for (const auto& b : prompter.shown())
            if (b.title == text::kTitle) own.push_back(b);
        return own;
    }
    // Looks for a signed document file in the component's signature folder; an empty string when
    // none exists lets the caller's ASSERT_FALSE stop the test.
    std::string signedAFile() {
        const fs::path folder = component::testing::signatureFolderOf(real);
        const auto names = listFiles(folder, "*_a.txt");
        return names.empty() ? std::string() : (folder / names.front()).string();
    }

    // Members are built in declaration order: the folders and prompter first, then the component
    // on componentDir's path, then the log wrapping it, so real exists before log refers to it.
    TempDir current, app, componentDir, docs;
    ScriptedPrompter prompter;
    component::WebUpdateBox real{componentDir.path(), prompter};
    ArgumentLog log{real};
};

TEST(TechnicianTestParams, TheFourKeysOfParamIni) {
    struct Case {
        const char* content;
        TestParams expected;
    } cases[] = {
        {"comcom1\r\nfin/pos/in/*.txt\r\nsup1\r\ndos1\r\n", {"1", "/pos/in/*.txt", true, true}},
        {"com2\r\n", {"2", "", false, false}},                          // a bare number: its last character still
        {"  comCOM4  \r\ndos 3.9 \r\n", {"4", "", false, true}},        // trimmed; a number without its fraction
        {"dos0.9\r\nsup-1\r\n", {"", "", true, false}},                 // 0.9 is 0; no com line: no port
        {"com\r\n", {"m", "", false, false}},                           // the line's last character, whatever it is
        {"Dos1\r\nSUP1\r\nCom3\r\n", {"", "", false, false}},           // the keys are exact and case-sensitive
        {"dos1\r\ndos0\r\ncom1\r\ncom3\r\n", {"3", "", false, false}},  // the later line wins
        {"AJE1\r\nPrN/out/a.prn\r\nautostart\r\ndos1\r\n", {"", "", false, true}},  // other keys are not its own
    };
    TempDir dir;
    // Every case rewrites the same Param.ini and reads into a fresh default TestParams, so nothing
    // carries over between cases; "sup-1" reads as true because only a zero value clears a flag.
    for (const Case& c : cases) {
        TestParams read;
        // Every case here is expected to read successfully; write returns the path of the file it
        // wrote.
        ASSERT_TRUE(readTestParams(dir.write("Param.ini", c.content), read)) << c.content;
        EXPECT_EQ(read, c.expected) << c.content;
    }
}

TEST(TechnicianTestParams, AnUnreadableFileOrAFlagThatIsNoNumberChangesNothing) {
    TempDir dir;
    const TestParams before{"7", "/before", true, true};
    // The read is all or nothing: "dos1" and "comcom2" come before the bad flag line, yet neither
    // reaches read, which keeps all four of its earlier values.
    for (const char* content : {"dos1\r\nsupx\r\n", "comcom2\r\ndosyes\r\n"}) {
        TestParams read = before;
        EXPECT_FALSE(readTestParams(dir.write("Param.ini", content), read)) << content;
        EXPECT_EQ(read, before) << content;
    }
    TestParams read = before;
    // A path in a folder that does not exist fails the same way and also leaves the values
    // untouched.
    EXPECT_FALSE(readTestParams(dir / "missing" / "Param.ini", read));
    EXPECT_EQ(read, before);
}

TEST_F(TechnicianTestWork, LoadingTellsAnUnreadableParamIniAndActivationDoesNot) {
    TechnicianTest test = make();
    test.load();  // no Param.ini in the current folder
    ASSERT_EQ(prompter.shown().size(), 1u);
    EXPECT_EQ(prompter.shown()[0].text, text::tst::kParamReadError);
    EXPECT_EQ(prompter.shown()[0].icon, MsgIcon::Error);
    EXPECT_EQ(prompter.shown()[0].title, text::kTitle);
    // After the failed load the values are still the defaults.
    EXPECT_EQ(test.params(), TestParams{});

    current.write("Param.ini", "com1\r\ndos1\r\n");
    test.activate();
    EXPECT_TRUE(test.params().Dos_);
    current.write("Param.ini", "dos0\r\nsupoff\r\n");
    test.activate();
    // "dos0" alone would clear the flag, but the bad "supoff" line makes the whole read fail, so
    // Dos_ keeps the true from the previous activation.
    EXPECT_TRUE(test.params().Dos_) << "a failed read at activation keeps what was read";
    EXPECT_EQ(prompter.shown().size(), 1u) << "activation reads without a word";

    // A second load of the same bad file reports the error again, so loading tells each failure it
    // meets.
    test.load();
    EXPECT_EQ(prompter.shown().size(), 2u);
    current.write("Param.ini", "comcom3\r\nfin/pos/a.txt\r\nsup1\r\ndos0\r\n");
    test.load();
    EXPECT_EQ(prompter.shown().size(), 2u);
    EXPECT_EQ(test.params(), (TestParams{"3", "/pos/a.txt", true, false}));
    EXPECT_TRUE(log.calls.empty()) << "loading asks nothing of the device";
}

// Each button once with "Supress Error Mode" off and once on: the operation
// and its arguments, the result box, and the window's own message box.
TEST_F(TechnicianTestWork, EveryButtonCallsItsOperationWithTheWindowsValues) {
    // The document is stored in Windows-1253 bytes with CR LF lines, as the device signs it.
    const std::string file = docs.write("te.1", utf8ToWin1253("ΑΠΟΔΕΙΞΗ 1\r\nΣΥΝΟΛΟ 10,00\r\n")).string();
    const std::string code = "Result = ";
    // press runs one button; call gives the single log entry expected for a check state; shown
    // builds the expected result text from what the log kept; toldWhenChecked says whether a
    // checked press also raises the window's own information box.
    struct Case {
        const char* button;
        std::function<std::optional<std::string>(TechnicianTest&, const TestCall&)> press;
        std::function<std::string(bool check)> call;
        std::function<std::string(const ArgumentLog&)> shown;
        bool toldWhenChecked;
    } cases[] = {
        {"' Z ' Report", [](TechnicianTest& t, const TestCall& c) { return t.zReport(c, "KRW"); },
         [](bool c) { return "MakeZReport(com3, " + flag(c) + ", KRW)"; },
         [](const ArgumentLog& l) { return win1253ToUtf8(l.reply); }, true},
        {"Sign File ", [&](TechnicianTest& t, const TestCall& c) { return t.signFile(c, file, "KRW", true); },
         [&](bool c) { return "Sign_(com3, " + file + ", " + flag(c) + ", KRW, 1)"; },
         [&](const ArgumentLog& l) { return code + std::to_string(l.err) + "\r\nΠΑΗΨΣ = " + win1253ToUtf8(l.reply); },
         true},
        {"Get Version", [](TechnicianTest& t, const TestCall& c) { return t.getVersion(c, "KRW"); },
         [](bool c) { return "GetVersionInfo(com3, " + flag(c) + ", KRW)"; },
         [](const ArgumentLog& l) { return win1253ToUtf8(l.reply); }, true},
        {"ReSign", [](TechnicianTest& t, const TestCall& c) { return t.reSign(c); },
         [](bool c) { return "ReSendSignFiles(com3, " + flag(c) + ", )"; },
         [](const ArgumentLog& l) { return win1253ToUtf8(l.reply); }, true},
        {"SendCommand",
         [this](TechnicianTest& t, const TestCall& c) {
             // Each SendCommand press consumes one scripted input answer, and the loop presses
             // every button twice, so the answer is queued inside the press itself.
             prompter.type("a/");
             return t.sendCommand(c);
         },
         [](bool c) { return "SendCommand_(com3, a/, " + flag(c) + ", )"; },
         [&](const ArgumentLog& l) { return code + std::to_string(l.err) + "\r\n" + win1253ToUtf8(l.reply); }, false},
        {"Check Device", [](TechnicianTest& t, const TestCall& c) { return t.checkDevice(c); },
         [](bool c) { return "CheckBoxSystem(com3, " + flag(c) + ", )"; },
         [](const ArgumentLog& l) { return win1253ToUtf8(l.reply); }, true},
        {"VerifySign", [&](TechnicianTest& t, const TestCall&) { return t.verifySign(file); },
         [&](bool) { return "VerifySign(" + file + ")"; },
         [](const ArgumentLog& l) { return std::string("Result : ") + (l.ok ? "True" : "False"); }, false},
    };
    TechnicianTest test = make();
    for (const Case& c : cases) {
        // The check state travels as the TestCall's second field and should appear as the suppress
        // flag in the logged call, for example "MakeZReport(com3, 1, KRW)" when checked.
        for (bool check : {false, true}) {
            SCOPED_TRACE(std::string(c.button) + (check ? ", checked" : ", unchecked"));
            log.calls.clear();
            // Counting the window's boxes before the press lets the checks below look only at what
            // this press added.
            const std::size_t boxesBefore = windowBoxes().size();
            const auto shown = c.press(test, TestCall{"com3", check});
            ASSERT_EQ(log.calls, std::vector<std::string>{c.call(check)});
            ASSERT_TRUE(shown.has_value());
            EXPECT_EQ(*shown, c.shown(log));
            const auto boxes = windowBoxes();
            if (check && c.toldWhenChecked) {
                ASSERT_EQ(boxes.size(), boxesBefore + 1);
                // The Sign File result text already begins with "Result = " and the error code, so
                // its box repeats it unchanged; for the others the box prefixes the error code and
                // CR LF, for example "0\r\n" followed by the reply. The name is compared with its
                // trailing space.
                const std::string expected = std::string(c.button) == "Sign File "
                                                 ? *shown
                                                 : std::to_string(log.err) + "\r\n" + *shown;
                EXPECT_EQ(boxes.back().text, expected);
                EXPECT_EQ(boxes.back().icon, MsgIcon::Information);
                EXPECT_EQ(boxes.back().kind, ShownBox::Kind::Message);
            } else {
                // Only the command's input box, never a message of the window.
                for (std::size_t i = boxesBefore; i < boxes.size(); ++i)
                    EXPECT_EQ(boxes[i].kind, ShownBox::Kind::Input) << boxes[i].text;
            }
        }
    }
}

// What the device answered reaches the result box unchanged.
TEST_F(TechnicianTestWork, TheDevicesAnswersAreShownAsTheyCame) {
    TechnicianTest test = make();
    const TestCall call{"com1", true};
    // value() throws when nothing is shown, which fails the test; three line feeds mean four
    // lines.
    const std::string version = test.getVersion(call, "KRW").value();
    EXPECT_EQ(std::count(version.begin(), version.end(), '\n'), 3) << version;  // four CR LF lines

    const std::string file = docs.write("te.1", "INVOICE 7\r\nTOTAL 3.00\r\n").string();
    const std::string signedText = test.signFile(call, file, "KRW", false).value();
    ASSERT_TRUE(signedText.starts_with("Result = 0\r\nΠΑΗΨΣ = ")) << signedText;
    // Sizes are in bytes: "Result = 0\r\n" is 12, "ΠΑΗΨΣ" is 10 in UTF-8 and " = " is 3, so the
    // prefix is 25 and the whole text 102 when the signature is 77 bytes.
    EXPECT_EQ(signedText.size(), std::string("Result = 0\r\nΠΑΗΨΣ = ").size() + 77) << signedText;

    // The signed document verifies; a changed byte does not.
    const std::string aFile = signedAFile();
    ASSERT_FALSE(aFile.empty());
    EXPECT_EQ(test.verifySign(aFile), "Result : True");
    std::string bytes = ReadWholeFile(aFile);
    // Whatever the first byte was, it becomes a different one: an 'X' turns into 'Y', anything
    // else into 'X'.
    bytes[0] = bytes[0] == 'X' ? 'Y' : 'X';
    ASSERT_TRUE(writeFile(aFile, bytes));
    EXPECT_EQ(test.verifySign(aFile), "Result : False");

    prompter.type("a/");
    const std::string status = test.sendCommand(call).value();
    EXPECT_TRUE(status.starts_with("Result = 0\r\na/0/OK/")) << status;
    // Skipping the 12 bytes of "Result = 0\r\n" leaves exactly the device's reply converted to
    // UTF-8.
    EXPECT_EQ(status.substr(12), win1253ToUtf8(log.reply));

    // The device's Z closes the day: its counter moves on.
    const std::string openZ = component::testing::statusField(real, "com1", 4);
    (void)test.zReport(call, "KRW").value();
    EXPECT_EQ(log.err, 0) << win1253ToUtf8(log.reply);
    // Field 4 of the device status is read before and after, and the Z report must raise it by
    // exactly one.
    EXPECT_EQ(std::stoi(component::testing::statusField(real, "com1", 4)), std::stoi(openZ) + 1);
}

TEST_F(TechnicianTestWork, ACommandIsSentAsTypedOnlyWhenOneIsGiven) {
    TechnicianTest test = make();
    const TestCall call{"com2", false};
    // Cancelled, or nothing typed: nothing is sent, the result box keeps its text.
    prompter.type(std::nullopt).type("");
    // The two queued answers are consumed in order: the cancel first, then the empty text; neither
    // reaches the device.
    EXPECT_FALSE(test.sendCommand(call).has_value());
    EXPECT_FALSE(test.sendCommand(call).has_value());
    EXPECT_TRUE(log.calls.empty());
    // Two boxes in all, both the command's input box; a cancelled or empty command raises no
    // message.
    ASSERT_EQ(prompter.shown().size(), 2u);
    EXPECT_EQ(prompter.shown()[0].text, text::tst::kCommandPrompt);
    EXPECT_EQ(prompter.shown()[0].title, text::kTitle);
    EXPECT_EQ(prompter.shown()[0].kind, ShownBox::Kind::Input);

    // A Greek text goes to the device in its code page; shell characters are plain data.
    prompter.type("7/1/Καλή μέρα $(touch x)/");
    const std::string shown = test.sendCommand(call).value();
    ASSERT_EQ(log.calls.size(), 1u);
    // The logged command holds the Windows-1253 bytes of the typed text, and an unchecked call
    // passes suppress as "0".
    EXPECT_EQ(log.calls[0], "SendCommand_(com2, " + utf8ToWin1253("7/1/Καλή μέρα $(touch x)/") + ", 0, )");
    EXPECT_EQ(shown, "Result = " + std::to_string(log.err) + "\r\n" + win1253ToUtf8(log.reply));
    // The text is sent as characters only; no file named by the embedded "$(touch x)" appears in
    // the current folder.
    EXPECT_FALSE(fs::exists(current / "x"));
}

TEST_F(TechnicianTestWork, FileNamesArePassedAsData) {
    TechnicianTest test = make();
    const std::string odd = docs.write("te; touch hacked $(id).1", "INVOICE\r\n").string();
    const std::string shown = test.signFile({"com1", true}, odd, "KRW", false).value();
    // The odd file name reaches the component byte for byte, and no "hacked" file appears in the
    // documents folder.
    EXPECT_EQ(log.calls.back(), "Sign_(com1, " + odd + ", 1, KRW, 0)");
    EXPECT_TRUE(shown.starts_with("Result = 0\r\n")) << shown;
    EXPECT_FALSE(fs::exists(docs / "hacked"));

    // A missing file: the component's answer, shown as it came.
    const std::string missing = (docs / "ecr" / "te.1").string();
    // The missing file is still handed to the component, and its non-zero error and reply come
    // back in the usual result text.
    const std::string notFound = test.signFile({"com1", true}, missing, "KRW", false).value();
    EXPECT_EQ(notFound, "Result = " + std::to_string(log.err) + "\r\nΠΑΗΨΣ = " + win1253ToUtf8(log.reply));
    EXPECT_NE(log.err, 0);
}

TEST_F(TechnicianTestWork, VerifyingWithoutAFileNameDoesNothing) {
    TechnicianTest test = make();
    // An empty file name returns nothing before any call or box.
    EXPECT_FALSE(test.verifySign("").has_value());
    EXPECT_TRUE(log.calls.empty());
    EXPECT_TRUE(prompter.shown().empty());
}

TEST_F(TechnicianTestWork, WithoutTheComponentEveryButtonSaysSoAndShowsNothing) {
    // The factory yields no component, so every button must stop after its message.
    TechnicianTest test = make([]() -> IBox* { return nullptr; });
    const TestCall call{"com1", true};
    prompter.type("a/");
    const std::optional<std::string> results[] = {
        test.zReport(call, "KRW"),    test.signFile(call, "/x", "KRW", false),
        test.getVersion(call, "KRW"), test.reSign(call),
        test.sendCommand(call),       test.checkDevice(call),
        test.verifySign("/x_a.txt"),
    };
    for (const auto& r : results) EXPECT_FALSE(r.has_value());
    std::size_t told = 0;
    // Input boxes are skipped, so the check holds whether or not the command prompt appears before
    // the message.
    for (const auto& b : prompter.shown()) {
        if (b.kind != ShownBox::Kind::Message) continue;
        EXPECT_EQ(b.text, text::tst::kComponentUnusable);
        EXPECT_EQ(b.icon, MsgIcon::Error);
        ++told;
    }
    // Seven messages, one for each of the seven buttons pressed above.
    EXPECT_EQ(told, 7u);
}

TEST(TechnicianTestDefaults, TheFileBoxesStartFromTheDriveRoot) {
    // Both default paths are built from the given root, with the folder view ending in a slash.
    EXPECT_EQ(defaultFileToSign("/srv/pos"), "/srv/pos/ecr/te.1");
    EXPECT_EQ(boxFilesShown("/srv/pos"), "/srv/pos/BBox/");
    EXPECT_EQ(std::vector<std::string>(kTestPorts.begin(), kTestPorts.end()),
              (std::vector<std::string>{"com1", "com2", "com3", "com4"}));
}

}  // namespace
}  // namespace quon::tool
