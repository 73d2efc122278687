// The technicians' test window on the offscreen platform, over the real device
// component and its emulated device: what it opens with, what activation
// re-reads, and each button once, its call read back from the device and its
// answer in the result box.

#include "tool/frm_tst.h"

#include <gtest/gtest.h>

#include <QKeyEvent>
#include <QToolButton>
#include <set>

#include "common/codec.h"
#include "common/device/box_settings.h"
#include "common/text_file.h"
#include "common/wildcard.h"
#include "component/box_fixture.h"
#include "component/web_update_box.h"
#include "support/qt_app.h"
#include "support/scripted_prompter.h"
#include "support/temp_dir.h"
#include "tool/tool_texts.h"

namespace quon::tool {
namespace {
namespace fs = std::filesystem;
using component::testing::statusField;
using quon::testing::ScriptedPrompter;
using quon::testing::ShownBox;
using quon::testing::TempDir;

// The result box shows lines; the texts are written with CR LF.
QString lines(const std::string& utf8) {
    QString text = QString::fromUtf8(utf8);
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    return text;
}

class FrmTstWindow : public ::testing::Test {
protected:
    FrmTstWindow() {
        quon::testing::qtApp();
        // A device of its own on the second port, to see which port a button used.
        componentDir.write("quonports.ini",
                           "com2 = emulated:second timeout=300 retries=1\r\n* = emulated timeout=300 retries=1\r\n");
        // The driver keeps the tax files, so that a signed document leaves files to verify.
        app.write("Param2.ini", "[taxEKeep]=True\r\n");
    }
    std::unique_ptr<FrmTst> open() {
        auto w = std::make_unique<FrmTst>(
            TechnicianTestDeps{prompter, [this] { return &box; }, current.path(), app.path()}, drive.path());
        w->show();
        return w;
    }
    // Activation, as the window system delivers it.
    static void activate(FrmTst& w) {
        QEvent event(QEvent::WindowActivate);
        QCoreApplication::sendEvent(&w, &event);
    }
    std::vector<ShownBox> windowMessages() const {
        std::vector<ShownBox> own;
        for (const auto& b : prompter.shown())
            if (b.title == text::kTitle && b.kind == ShownBox::Kind::Message) own.push_back(b);
        return own;
    }
    std::string text4(FrmTst& w) const { return w.Text4()->toPlainText().toStdString(); }

    TempDir current, app, componentDir, drive, docs;
    ScriptedPrompter prompter;
    component::WebUpdateBox box{componentDir.path(), prompter};
};

TEST_F(FrmTstWindow, OpensWithItsValuesAndTheFileTypeOfParamIni) {
    current.write("Param.ini", "comcom2\r\nfin/pos/a.txt\r\nsup0\r\ndos1\r\n");
    auto w = open();
    EXPECT_TRUE(prompter.shown().empty());
    EXPECT_EQ(w->windowTitle().toStdString(), text::tst::kCaption);
    ASSERT_EQ(w->List1()->count(), 4);
    for (int i = 0; i < 4; ++i) EXPECT_EQ(w->List1()->item(i)->text(), QStringLiteral("com%1").arg(i + 1));
    ASSERT_EQ(w->List1()->selectedItems().size(), 1);
    EXPECT_EQ(w->List1()->selectedItems().front()->text(), QStringLiteral("com1"));
    EXPECT_EQ(w->Text2()->text(), QStringLiteral("KRW"));
    EXPECT_FALSE(w->Text2()->isEnabled());
    EXPECT_FALSE(w->Check1()->isChecked());
    EXPECT_TRUE(w->Check2()->isChecked()) << "dos1";
    EXPECT_EQ(w->Text1()->text().toStdString(), (drive / "ecr" / "te.1").string());
    EXPECT_EQ(w->Text3()->text().toStdString(), (drive / "BBox").string() + "/");
    EXPECT_TRUE(w->Text4()->toPlainText().isEmpty());
    EXPECT_EQ(w->findChild<QToolButton*>(QStringLiteral("cmDexit")), nullptr) << "the test window has no exit button";
    const char* captions[] = {"' Z ' Report", "Sign File ",   "Get Version", "ReSign",
                              "SendCommand",  "Check Device", "VerifySign"};
    for (int i = 1; i <= 7; ++i) EXPECT_EQ(w->Command(i)->text().toStdString(), captions[i - 1]);
    EXPECT_EQ(w->test().params(), (TestParams{"2", "/pos/a.txt", false, true}));

    // Esc closes nothing here.
    QKeyEvent esc(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
    QCoreApplication::sendEvent(w.get(), &esc);
    EXPECT_TRUE(w->isVisible());
}

TEST_F(FrmTstWindow, AnUnreadableParamIniIsToldAndTheWindowOpensWithItsDefaults) {
    current.write("Param.ini", "dos1\r\nsupyes\r\n");
    auto w = open();
    ASSERT_EQ(prompter.shown().size(), 1u);
    EXPECT_EQ(prompter.shown()[0].text, text::tst::kParamReadError);
    EXPECT_EQ(prompter.shown()[0].icon, MsgIcon::Error);
    EXPECT_EQ(prompter.shown()[0].title, text::kTitle);
    EXPECT_FALSE(w->Check2()->isChecked());
    EXPECT_TRUE(w->isVisible());
}

// Every message box, every switch to another program activates the window
// again: only the first activation reads the file type, so the technician's
// choice stays for the next "Sign File ".
TEST_F(FrmTstWindow, TheFirstActivationReadsTheFileTypeAndLaterOnesKeepTheTechniciansChoice) {
    current.write("Param.ini", "dos0\r\n");
    auto w = open();
    EXPECT_FALSE(w->Check2()->isChecked());
    current.write("Param.ini", "dos1\r\n");
    activate(*w);
    EXPECT_TRUE(w->Check2()->isChecked());
    w->Check2()->click();
    EXPECT_FALSE(w->Check2()->isChecked());
    activate(*w);
    EXPECT_FALSE(w->Check2()->isChecked()) << "the technician's choice stays";
    fs::remove(current / "Param.ini");
    activate(*w);
    EXPECT_FALSE(w->Check2()->isChecked());
    EXPECT_TRUE(prompter.shown().empty());
}

// The driver's own keys are not this window's business: only a "sup" or
// "dos" that is no number spoils the reading.
TEST_F(FrmTstWindow, ADriverKeyTheWindowDoesNotUseNeverSpoilsItsReading) {
    current.write("Param.ini", "comcom3\r\nAJEmaybe\r\nSstxx\r\nSIN\r\nGlo?\r\ndos1\r\nsup1\r\n");
    auto w = open();
    EXPECT_TRUE(prompter.shown().empty());
    EXPECT_TRUE(w->Check2()->isChecked());
    EXPECT_EQ(w->test().params(), (TestParams{"3", "", true, true}));
}

// Each button once, on the second port with "Supress Error Mode" checked: the
// device did what was asked, and the window shows (and tells) its answer.
TEST_F(FrmTstWindow, EachButtonReachesTheDeviceAndShowsItsAnswer) {
    current.write("Param.ini", "com1\r\ndos0\r\n");
    auto w = open();
    w->List1()->setCurrentRow(1);
    w->Check1()->setChecked(true);
    const std::string port = "com2";
    const std::string serial = BoxSerial(box, port);
    ASSERT_EQ(serial.size(), 11u);

    // "Sign File ": the document is signed by the device on that port.
    w->Text1()->setText(QString::fromStdString(docs.write("te.1", "INVOICE 1\r\nTOTAL 5.00\r\n").string()));
    w->Command(2)->click();
    const std::string signedText = text4(*w);
    ASSERT_TRUE(signedText.starts_with("Result = 0\nΠΑΗΨΣ = ")) << signedText;
    const std::string signature = signedText.substr(std::string("Result = 0\nΠΑΗΨΣ = ").size());
    ASSERT_EQ(signature.size(), 77u) << signature;
    EXPECT_EQ(signature.substr(46, 8), statusField(box, port, 5)) << "the device's total counter";
    EXPECT_TRUE(signature.ends_with(serial));
    ASSERT_FALSE(windowMessages().empty());
    EXPECT_EQ(windowMessages().back().text, "Result = 0\r\nΠΑΗΨΣ = " + signature);
    EXPECT_EQ(windowMessages().back().icon, MsgIcon::Information);

    // "VerifySign": the files the signing left verify.
    const fs::path folder = component::testing::signatureFolderOf(box);
    const auto aFiles = listFiles(folder, "*_a.txt");
    ASSERT_EQ(aFiles.size(), 1u);
    w->Text1()->setText(QString::fromStdString((folder / aFiles.front()).string()));
    std::size_t told = windowMessages().size();
    w->Command(7)->click();
    EXPECT_EQ(text4(*w), "Result : True");
    EXPECT_EQ(windowMessages().size(), told) << "VerifySign shows no message box";

    // "SendCommand": the device's status, as it answered.
    prompter.type("a/");
    w->Command(5)->click();
    EXPECT_TRUE(text4(*w).starts_with("Result = 0\na/0/OK/" + serial + "/")) << text4(*w);
    EXPECT_EQ(windowMessages().size(), told) << "SendCommand shows no message box";

    // "Get Version": the device's name and version first.
    w->Command(3)->click();
    const QStringList version = w->Text4()->toPlainText().split('\n');
    ASSERT_EQ(version.size(), 4) << text4(*w);
    EXPECT_EQ(windowMessages().back().text, "0\r\n" + version.join(QStringLiteral("\r\n")).toStdString());

    // "ReSign" and "Check Device": the component's reports on this device.
    w->Command(4)->click();
    EXPECT_NE(text4(*w).find(serial), std::string::npos) << text4(*w);
    w->Command(6)->click();
    EXPECT_NE(text4(*w).find("ΕΑΦΔΣΣ " + serial), std::string::npos) << text4(*w);
    // The standard check, which the device passes: the password box's "KRW"
    // in the range's place was refused.
    EXPECT_TRUE(windowMessages().back().text.starts_with("0\r\n")) << windowMessages().back().text;

    // "' Z ' Report": the device closed its day.
    const int openZ = std::stoi(statusField(box, port, 4));
    told = windowMessages().size();
    w->Command(1)->click();
    EXPECT_EQ(std::stoi(statusField(box, port, 4)), openZ + 1);
    ASSERT_EQ(windowMessages().size(), told + 1);
    EXPECT_EQ(lines(windowMessages().back().text).toStdString(), "0\n" + text4(*w));
    EXPECT_EQ(std::stoi(statusField(box, "com1", 4)), 1) << "the first port's device was left alone";
}

// The "_a", "_b", "_c" and "_e" files in the folder.
std::set<std::string> filesIn(const fs::path& folder) {
    const std::vector<std::string> names = listFiles(folder, "*_?.txt");
    return {names.begin(), names.end()};
}

// Those that were not there before.
std::set<std::string> newFiles(const fs::path& folder, const std::set<std::string>& before) {
    std::set<std::string> added;
    for (const std::string& name : filesIn(folder))
        if (!before.contains(name)) added.insert(name);
    return added;
}

// A Z and a signing from this window keep the tax files the driver's
// Param2.ini asks for: the one in the program folder (the current folder's
// says the opposite here), read again at every click.
TEST_F(FrmTstWindow, ZReportAndSigningKeepTheTaxFilesOfTheDriversParam2Ini) {
    current.write("Param.ini", "dos0\r\n");
    auto w = open();
    const fs::path folder = component::testing::signatureFolderOf(box);
    const std::string serial = BoxSerial(box, "com1");
    ASSERT_EQ(serial.size(), 11u);
    const auto param2 = [](bool keep) {
        return std::string("[taxEKeep]=") + (keep ? "True" : "False") + "\r\n[taxConnect]=True\r\n";
    };
    int n = 0;
    for (bool keep : {true, false}) {
        SCOPED_TRACE(keep ? "[taxEKeep]=True" : "[taxEKeep]=False");
        // As the driver's window saves it, with the window already open.
        app.write("Param2.ini", param2(keep));
        current.write("Param2.ini", param2(!keep));
        const std::string document = "INVOICE " + std::to_string(++n) + "\r\nTOTAL 4.00\r\n";
        w->Text1()->setText(QString::fromStdString(docs.write("te.1", document).string()));

        std::set<std::string> before = filesIn(folder);
        w->Command(2)->click();
        ASSERT_TRUE(text4(*w).starts_with("Result = 0\n")) << text4(*w);
        const std::set<std::string> signedFiles = newFiles(folder, before);
        if (keep) {
            ASSERT_EQ(signedFiles.size(), 3u);
            const std::string stem = signedFiles.begin()->substr(0, signedFiles.begin()->size() - 6);
            EXPECT_EQ(signedFiles, (std::set<std::string>{stem + "_a.txt", stem + "_b.txt", stem + "_e.txt"}));
            EXPECT_TRUE(stem.starts_with(serial)) << stem;
            EXPECT_EQ(ReadWholeFile(folder / (stem + "_a.txt")), document) << "the document as signed";
        } else {
            EXPECT_TRUE(signedFiles.empty()) << *signedFiles.begin();
        }

        before = filesIn(folder);
        const int openZ = std::stoi(statusField(box, "com1", 4));
        w->Command(1)->click();
        ASSERT_EQ(std::stoi(statusField(box, "com1", 4)), openZ + 1) << text4(*w);
        const std::set<std::string> zFiles = newFiles(folder, before);
        if (keep) {
            ASSERT_EQ(zFiles.size(), 1u);
            EXPECT_TRUE(zFiles.begin()->starts_with(serial)) << *zFiles.begin();
            EXPECT_TRUE(zFiles.begin()->ends_with("_c.txt")) << *zFiles.begin();
        } else {
            EXPECT_TRUE(zFiles.empty()) << *zFiles.begin();
        }
    }
}

// What the result box holds while a message box is up.
class ResultBoxWatch final : public IPrompter {
public:
    explicit ResultBoxWatch(IPrompter& inner) : inner_(inner) {}
    void message(const Message& m) override {
        if (window) seen.push_back(window->Text4()->toPlainText());
        inner_.message(m);
    }
    Answer question(const Question& q) override { return inner_.question(q); }
    std::optional<std::string> input(const InputRequest& r) override { return inner_.input(r); }

    FrmTst* window = nullptr;
    QStringList seen;

private:
    IPrompter& inner_;
};

TEST_F(FrmTstWindow, TheResultIsInItsBoxBeforeTheMessageBoxTellsIt) {
    current.write("Param.ini", "dos0\r\n");
    ResultBoxWatch watch(prompter);
    FrmTst w(TechnicianTestDeps{watch, [this] { return &box; }, current.path(), app.path()}, drive.path());
    watch.window = &w;
    w.Check1()->setChecked(true);
    w.Command(3)->click();
    ASSERT_EQ(watch.seen.size(), 1);
    EXPECT_FALSE(watch.seen.front().isEmpty());
    EXPECT_EQ(watch.seen.front(), w.Text4()->toPlainText());
}

TEST_F(FrmTstWindow, UncheckedTheWindowShowsNoMessageBoxOfItsOwn) {
    current.write("Param.ini", "dos0\r\n");
    auto w = open();
    w->Text1()->setText(QString::fromStdString(docs.write("te.1", "INVOICE 2\r\n").string()));
    prompter.type("a/");
    for (int i = 1; i <= 7; ++i) w->Command(i)->click();
    EXPECT_TRUE(windowMessages().empty());
    EXPECT_EQ(text4(*w), "Result : False") << "the document itself is no signed file";
}

TEST_F(FrmTstWindow, CancelledCommandsAndEmptyFileNamesLeaveTheResultAsItWas) {
    current.write("Param.ini", "dos0\r\n");
    auto w = open();
    prompter.type("a/");
    w->Command(5)->click();
    const QString before = w->Text4()->toPlainText();
    ASSERT_FALSE(before.isEmpty());
    const std::string status = statusField(box, "com1", 6);

    prompter.type(std::nullopt);
    w->Command(5)->click();
    EXPECT_EQ(w->Text4()->toPlainText(), before);
    w->Text1()->clear();
    w->Command(7)->click();
    EXPECT_EQ(w->Text4()->toPlainText(), before);
    EXPECT_EQ(statusField(box, "com1", 6), status);
}

}  // namespace
}  // namespace quon::tool
