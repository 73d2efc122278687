// The window "Παράμετροι ΙΙ" on the offscreen platform, with the scripted
// prompter and the device component over its emulated device: what it shows
// when it opens, what a save writes and installs, and when it may close.

#include <gtest/gtest.h>

#include <QAccessible>
#include <QAccessibleEditableTextInterface>
#include <QTest>

#include "common/codec.h"
#include "common/qt/unsaved_edits.h"
#include "common/device/box_settings.h"
#include "common/text_file.h"
#include "component/web_update_box.h"
#include "driver/params/frm_param2.h"
#include "driver/params/param2_texts.h"
#include "support/check_box_click.h"
#include "support/driver_app.h"
#include "support/forwarding_box.h"
#include "support/qt_app.h"
#include "support/scripted_prompter.h"
#include "support/temp_dir.h"

namespace quon::testing {
namespace {
namespace fs = std::filesystem;

// The real component; the serial number the key button hands over is kept.
class KeyWatchingBox final : public ForwardingBox {
public:
    using ForwardingBox::ForwardingBox;
    void inputMinistryKey(const std::string& serial) override { keyFor.push_back(serial); }
    std::vector<std::string> keyFor;
};

class Param2Window : public ::testing::Test {
protected:
    Param2Window() {
        qtApp();
        componentDir.write("quonports.ini", "com1 = emulated timeout=300 retries=1\r\n");
    }
    std::unique_ptr<FrmParam2> open() {
        return std::make_unique<FrmParam2>(Param2EditorDeps{
            prompter, [this] { return &box; }, [] { return std::string("com1"); }, app.path(),
            [this]() -> const clsProp& { return shared; }, [this](clsProp p) { shared = std::move(p); }});
    }
    std::string param2() const { return ReadWholeFile(app / "Param2.ini"); }
    // Opened and on the screen, where clicks reach it.
    std::unique_ptr<FrmParam2> shownWindow() {
        auto w = open();
        w->show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(w.get()));
        return w;
    }

    TempDir app, componentDir;
    ScriptedPrompter prompter;
    component::WebUpdateBox real{componentDir.path(), prompter};
    KeyWatchingBox box{real};
    clsProp shared;  // the running driver's settings
};

TEST_F(Param2Window, OpensWithTheFileAsItIsAndNothingToSave) {
    app.write("Param2.ini", utf8ToWin1253("[eMailSend]=True\r\n[taxConnect]=False\r\n[eMailMessage]=Γεια~σας\r\n"
                                          "[taxEKeep]=True\r\n[webServer]=https://tax.example.gr\r\n"
                                          "[delimiter]=;\r\n[QR Server]=https://qr.example.gr\r\n"));
    auto w = open();
    EXPECT_TRUE(w->chkEI()->isChecked());
    EXPECT_FALSE(w->taxConnect()->isChecked());
    EXPECT_TRUE(w->taxEkeep()->isChecked());
    EXPECT_EQ(w->eMailMessage()->toPlainText(), QString::fromUtf8("Γεια\nσας"));
    EXPECT_EQ(w->txtDelimiter()->text(), QStringLiteral(";"));
    EXPECT_EQ(w->txtQR()->text(), QStringLiteral("https://qr.example.gr"));
    EXPECT_FALSE(w->Changed());
    EXPECT_FALSE(w->saveButton()->isEnabled());
    EXPECT_TRUE(w->taxEkeep()->isEnabled());  // keeping is off in the running driver

    shared.createTaxFiles = true;  // once keeping is on, the window cannot switch it off
    EXPECT_FALSE(open()->taxEkeep()->isEnabled());

    fs::remove(app / "Param2.ini");
    auto empty = open();
    EXPECT_EQ(empty->txtDelimiter()->text(), QString());
    EXPECT_FALSE(empty->chkEI()->isChecked());
}

TEST_F(Param2Window, SaveWritesTheFileInstallsTheSettingsAndTellsIt) {
    auto w = open();
    w->eMailMessage()->setPlainText(QString::fromUtf8("Πρώτη\nΔεύτερη"));
    w->txtWebServer()->setText(QStringLiteral("https://tax.example.gr"));
    w->txtDelimiter()->setText(QStringLiteral("/"));
    w->taxEkeep()->click();
    ASSERT_TRUE(w->Changed());
    ASSERT_TRUE(w->saveButton()->isEnabled());
    w->save();

    EXPECT_EQ(param2(), utf8ToWin1253("[eMailSend]=False\r\n[taxConnect]=False\r\n[eMailSelString]=\r\n"
                                      "[eMailTitle]=\r\n[eMailMessage]=Πρώτη~Δεύτερη\r\n[taxEKeep]=True\r\n"
                                      "[webServer]=https://tax.example.gr\r\n[delimiter]=/\r\n[QR Server]=\r\n"));
    EXPECT_FALSE(fs::exists(app / "Param2.iniTMP"));
    EXPECT_TRUE(shared.createTaxFiles);
    EXPECT_EQ(shared.eMailMessage, utf8ToWin1253("Πρώτη\r\nΔεύτερη"));
    ASSERT_EQ(prompter.texts().size(), 1u);
    EXPECT_EQ(prompter.texts()[0], param2_text::kSaved);
    EXPECT_FALSE(w->Changed());
    EXPECT_FALSE(w->saveButton()->isEnabled());
}

TEST_F(Param2Window, AFailedSaveChangesNeitherTheFileNorTheRunningSettings) {
    app.write("Param2.ini", "[taxEKeep]=False\r\n");
    fs::create_directory(app / "Param2.iniTMP");  // the temporary file cannot be written
    auto w = open();
    w->taxEkeep()->click();
    w->save();
    EXPECT_EQ(param2(), "[taxEKeep]=False\r\n");
    EXPECT_FALSE(shared.createTaxFiles);
    ASSERT_EQ(prompter.texts().size(), 1u);
    EXPECT_EQ(prompter.texts()[0], param2_text::kSaveFailed);
    EXPECT_TRUE(w->Changed());
}

TEST_F(Param2Window, ClosingWithChangesAsksAndCancelKeepsTheWindowAndItsChanges) {
    auto w = open();
    w->show();
    w->txtQR()->setText(QStringLiteral("https://qr.example.gr"));
    w->setChanged(true);
    prompter.answer(Answer::Cancel);
    w->exitClicked();
    EXPECT_TRUE(w->isVisible());
    EXPECT_EQ(w->txtQR()->text(), QStringLiteral("https://qr.example.gr"));
    ASSERT_EQ(prompter.shown().size(), 1u);
    EXPECT_EQ(prompter.shown()[0].text, param2_text::kUnsavedChanges);

    prompter.answer(Answer::Ok);
    w->exitClicked();
    EXPECT_FALSE(w->isVisible());
    EXPECT_FALSE(fs::exists(app / "Param2.ini"));  // closed without saving
}

TEST_F(Param2Window, TheKeyButtonHandsTheDevicesSerialNumberToTheComponent) {
    auto w = open();
    w->cmkKey()->click();
    ASSERT_EQ(box.keyFor.size(), 1u);
    EXPECT_EQ(box.keyFor[0], BoxSerial(real, "com1"));
    EXPECT_EQ(box.keyFor[0].size(), 11u);
}

// A hand-edited Param2.ini may hold a delimiter of more than one character:
// it is shown whole and saved back as it is. Typed, the box takes one.
TEST_F(Param2Window, ADelimiterLongerThanItsBoxIsKeptAndOnlyTypingIsLimited) {
    app.write("Param2.ini", "[taxEKeep]=True\r\n[delimiter]=||\r\n");
    auto w = shownWindow();
    EXPECT_EQ(w->txtDelimiter()->text(), QStringLiteral("||"));
    clickBox(w->chkEI());
    QTest::mouseClick(w->saveButton(), Qt::LeftButton);
    EXPECT_NE(param2().find("\r\n[delimiter]=||\r\n"), std::string::npos) << param2();
    EXPECT_EQ(shared.sDelimiter, "||");

    QTest::mouseClick(w->txtDelimiter(), Qt::LeftButton);
    w->txtDelimiter()->selectAll();
    QTest::keyClicks(w->txtDelimiter(), QStringLiteral(";#"));
    EXPECT_EQ(w->txtDelimiter()->text(), QStringLiteral(";"));
}

// "~" in an address is a line break in Param2.ini. The one-line box shows it
// as "~", so that what it shows, saves and reads back stays the same however
// often it is saved; a "~" typed there is a line break too.
TEST_F(Param2Window, AnAddressWithALineBreakReadsBackTheSameAfterEverySave) {
    app.write("Param2.ini", "[taxEKeep]=True\r\n[webServer]=https://tax.example.gr/~shop\r\n"
                            "[QR Server]=https://qr.example.gr/~q\r\n");
    const std::string first = "[webServer]=https://tax.example.gr/~shop\r\n";
    for (int save = 1; save <= 3; ++save) {
        SCOPED_TRACE(save);
        auto w = shownWindow();
        EXPECT_EQ(w->txtWebServer()->text(), QStringLiteral("https://tax.example.gr/~shop"));
        EXPECT_EQ(w->txtQR()->text(), QStringLiteral("https://qr.example.gr/~q"));
        // An edit elsewhere, undone: the addresses go as they came.
        clickBox(w->chkEI());
        clickBox(w->chkEI());
        QTest::mouseClick(w->saveButton(), Qt::LeftButton);
        EXPECT_NE(param2().find(first), std::string::npos) << param2();
        EXPECT_NE(param2().find("[QR Server]=https://qr.example.gr/~q\r\n"), std::string::npos) << param2();
        EXPECT_EQ(loadParam2(app.path()).webServer, "https://tax.example.gr/\r\nshop");
        EXPECT_EQ(shared.webServer, "https://tax.example.gr/\r\nshop");
    }

    auto w = shownWindow();
    QTest::mouseClick(w->txtQR(), Qt::LeftButton);
    QTest::keyClick(w->txtQR(), Qt::Key_End);
    QTest::keyClicks(w->txtQR(), QStringLiteral("~x"));
    QTest::mouseClick(w->saveButton(), Qt::LeftButton);
    EXPECT_EQ(loadParam2(app.path()).QRServer, "https://qr.example.gr/\r\nq\r\nx");
    EXPECT_EQ(shared.QRServer, "https://qr.example.gr/\r\nq\r\nx") << "the running driver has what the file has";
    EXPECT_EQ(open()->txtQR()->text(), QStringLiteral("https://qr.example.gr/~q~x"));
}

// Param2.ini written by hand with every value at the edge of its field:
// Greek, "~", blanks before and after, empty lines in the message, long
// numbers, a delimiter of two characters. Loaded and saved untouched, it
// reads back byte for byte.
TEST_F(Param2Window, AFileAtTheEdgesOfItsFieldsIsSavedBackAsItWas) {
    const std::string file = utf8ToWin1253(
        "[eMailSend]=True\r\n[taxConnect]=True\r\n[eMailSelString]=  ΤΙΜΟΛΟΓΙΟ ~ ΠΩΛΗΣΗΣ  \r\n"
        "[eMailTitle]=Παραστατικό αρ. 12345678901234567890 ~ \r\n"
        "[eMailMessage]=Αγαπητέ πελάτη,~~  επισυνάπτεται το παραστατικό.  ~~~Ευχαριστούμε \r\n"
        "[taxEKeep]=True\r\n[webServer]=https://tax.example.gr:8443/~shop/upload?id=123456789012345  \r\n"
        "[delimiter]=;;\r\n[QR Server]= https://qr.example.gr/~q/~ \r\n");
    app.write("Param2.ini", file);
    auto w = shownWindow();
    EXPECT_EQ(w->eMailSelString()->text(), QString::fromUtf8("  ΤΙΜΟΛΟΓΙΟ ~ ΠΩΛΗΣΗΣ  "));
    clickBox(w->taxConnect());
    clickBox(w->taxConnect());
    QTest::mouseClick(w->saveButton(), Qt::LeftButton);
    EXPECT_EQ(prompter.texts().back(), param2_text::kSaved);
    EXPECT_EQ(param2(), file);
}

// What an assistive technology (a screen reader, voice control) puts in a
// box is an edit as typing is: the window has something to save, and saves it.
TEST_F(Param2Window, ATextSetThroughAccessibilityIsAnEditAndIsSaved) {
    auto w = shownWindow();
    QAccessibleInterface* qr = QAccessible::queryAccessibleInterface(w->txtQR());
    ASSERT_NE(qr, nullptr);
    ASSERT_NE(qr->editableTextInterface(), nullptr);
    qr->editableTextInterface()->insertText(0, QStringLiteral("https://qr.example.gr"));
    EXPECT_TRUE(w->Changed());
    ASSERT_TRUE(w->saveButton()->isEnabled());
    QTest::mouseClick(w->saveButton(), Qt::LeftButton);
    EXPECT_EQ(loadParam2(app.path()).QRServer, "https://qr.example.gr");
}

// The program is ended from outside (SIGTERM, the close message): nobody
// answers the question, and its answer Cancel would keep the window, and the
// program, for ever. The edits are dropped and the window closes.
TEST_F(Param2Window, AnEndFromOutsideDropsItsEditsAndItClosesWithoutAsking) {
    auto w = shownWindow();
    QTest::mouseClick(w->txtWebServer(), Qt::LeftButton);
    QTest::keyClicks(w->txtWebServer(), QStringLiteral("https://tax.example.gr"));
    ASSERT_TRUE(w->Changed());
    EXPECT_EQ(dropUnsavedEdits("the program was asked to end"), 1);
    EXPECT_FALSE(w->Changed());
    EXPECT_TRUE(w->close());
    EXPECT_TRUE(prompter.shown().empty());
    EXPECT_FALSE(fs::exists(app / "Param2.ini")) << "nothing saved";
}

// From the main window's menu of QuonDriver put together.
class Param2FromTheMenu : public DriverAppTest {
protected:
    static std::vector<FrmParam2*> opened() {
        std::vector<FrmParam2*> found;
        for (QWidget* top : QApplication::topLevelWidgets())
            if (auto* w = dynamic_cast<FrmParam2*>(top); w && w->isVisible()) found.push_back(w);
        return found;
    }
};

TEST_F(Param2FromTheMenu, OneWindowIsBroughtForwardWithWhatItHolds) {
    param("comcom1\r\nfin\r\nPrNLPT0\r\n");
    start("");
    ASSERT_TRUE(enabled(MenuItem::Parameters2));
    window().action(MenuItem::Parameters2)->trigger();
    ASSERT_EQ(opened().size(), 1u);
    FrmParam2* w = opened().front();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(w));
    EXPECT_FALSE(w->isModal());
    QTest::mouseClick(w->txtQR(), Qt::LeftButton);
    QTest::keyClicks(w->txtQR(), QStringLiteral("https://qr.example.gr"));
    ASSERT_TRUE(w->Changed());

    // The menu again: the same window, with what it holds.
    window().action(MenuItem::Parameters2)->trigger();
    ASSERT_EQ(opened().size(), 1u);
    EXPECT_EQ(opened().front(), w);
    EXPECT_EQ(w->txtQR()->text(), QStringLiteral("https://qr.example.gr"));
    EXPECT_TRUE(w->Changed());

    prompter_.answer(Answer::Ok);  // closed without saving
    w->exitClicked();
    QApplication::processEvents();
    EXPECT_TRUE(opened().empty());
    // Once closed, the menu opens it afresh.
    window().action(MenuItem::Parameters2)->trigger();
    ASSERT_EQ(opened().size(), 1u);
    EXPECT_EQ(opened().front()->txtQR()->text(), QString());
    opened().front()->exitClicked();
}

}  // namespace
}  // namespace quon::testing
