// The network settings window (frmNetparams) on the offscreen platform, over
// the device component and its emulated device: its controls as the user
// finds them, typing and entering the boxes, "Set" with the device's answer,
// and its opening from the main window's menu.

#include <gtest/gtest.h>

#include <QApplication>
#include <QKeyEvent>

#include "common/device/result_codes.h"
#include "component/web_update_box.h"
#include "driver/netparams/frm_netparams.h"
#include "driver/netparams/network_read_back.h"
#include "support/driver_app.h"
#include "support/qt_app.h"
#include "support/scripted_prompter.h"
#include "support/temp_dir.h"

namespace quon::testing {
namespace {

// Compared against whole box texts, both to find the success box and to check that no success box
// appears after the device refuses.
constexpr const char* kProgrammed = "Επιτυχής προγραμματισμός της Θύρας Ethernet του ΕΑΦΔΣΣ !";

// Keys as a keyboard sends them: each character its own key press.
void type(QLineEdit* edit, const QString& text) {
    // Each character becomes a press and release pair that carries the character as its text. Only
    // digits, comma, space and period get a real key code; any other character goes as Key_unknown
    // with its text. The window therefore sees commas and spaces as key presses, and the tests
    // check how it turns them into dots.
    for (QChar c : text) {
        int key = Qt::Key_unknown;
        // Key_0 to Key_9 are consecutive, so '7' gives Key_0 + 7.
        if (c.isDigit()) key = Qt::Key_0 + c.digitValue();
        if (c == QLatin1Char(',')) key = Qt::Key_Comma;
        if (c == QLatin1Char(' ')) key = Qt::Key_Space;
        if (c == QLatin1Char('.')) key = Qt::Key_Period;
        // sendEvent delivers straight to the box, bypassing the event queue, so the text has
        // changed by the time type returns.
        QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, QString(c));
        QCoreApplication::sendEvent(edit, &press);
        QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier, QString(c));
        QCoreApplication::sendEvent(edit, &release);
    }
}

// Moves the focus into a box, as Tab or a click does, and lets the entry settle.
void enter(QLineEdit* edit) {
    // The window is made active and pending events are processed before focusing, so the focus
    // change reaches the box and its entry handling (filling or selecting) has run before the
    // assertion.
    edit->window()->activateWindow();
    QApplication::processEvents();
    // TabFocusReason is the reason Tab gives, and on it a QLineEdit selects its whole text on
    // entry; the tests depend on that selection.
    edit->setFocus(Qt::TabFocusReason);
    QApplication::processEvents();
    // In a void helper an ASSERT returns only from enter itself: the failure is recorded, but the
    // calling test carries on.
    ASSERT_TRUE(edit->hasFocus()) << edit->objectName().toStdString();
}

// A box counts as red only when its palette's Text colour is exactly Qt::red; the default colour
// is not red.
bool red(const QLineEdit* edit) { return edit->palette().color(QPalette::Text) == QColor(Qt::red); }

// Each test gets a fresh temporary component folder, a scripted prompter that records every box
// shown, and the device component built on both.
class NetparamsWindow : public ::testing::Test {
protected:
    NetparamsWindow() {
        // The application object must exist before any widget is made.
        qtApp();
        // The port file maps com1 to the emulated device, so the window's fixed port reaches it.
        componentDir.write("quonports.ini", "com1 = emulated timeout=300 retries=1\r\n");
    }
    std::unique_ptr<FrmNetparams> open() {
        // The window gets the prompter, a getter returning the fixture's component and the fixed
        // port com1. networkReply and networkField later ask the same component on com1, so what
        // Set sent is read back from the same emulated device.
        auto w = std::make_unique<FrmNetparams>(
            NetparamsDeps{prompter, [this] { return &box; }, [] { return std::string("com1"); }});
        // The window is shown so that its boxes can take focus and isVisible can tell whether Set
        // closed it.
        w->show();
        return w;
    }
    // The four boxes edited as a user would, Tab from box to box.
    void fillIn(FrmNetparams& w, const char* ip, const char* maskEnd, const char* gatewayEnd, const char* dnsEnd) {
        enter(w.txtIP());
        type(w.txtIP(), QString::fromUtf8(ip));
        enter(w.txtNET());
        type(w.txtNET(), QString::fromUtf8(maskEnd));
        enter(w.txtGATE());
        type(w.txtGATE(), QString::fromUtf8(gatewayEnd));
        enter(w.txtDNS());
        type(w.txtDNS(), QString::fromUtf8(dnsEnd));
    }

    TempDir componentDir;
    ScriptedPrompter prompter;
    // Members are built in declaration order, so componentDir and prompter exist before box is
    // made from them; the port file is written afterwards, in the constructor's body.
    component::WebUpdateBox box{componentDir.path(), prompter};
};

TEST_F(NetparamsWindow, OpensAsAFixedToolWindowWithSetDisabled) {
    auto w = open();
    EXPECT_EQ(w->objectName(), QStringLiteral("frmNetparams"));
    EXPECT_EQ(w->windowTitle(), QStringLiteral("QuonDriver"));
    EXPECT_EQ(w->heading()->text(), QStringLiteral("Quonbox Netwrok properties"));
    EXPECT_TRUE(w->heading()->font().underline());
    const Qt::WindowFlags flags = w->windowFlags();
    // WindowType_Mask keeps only the window type bits, so the type is checked apart from the hint
    // flags tested on the next lines.
    EXPECT_EQ(flags & Qt::WindowType_Mask, Qt::Tool) << "a tool window: not in the taskbar";
    EXPECT_FALSE(flags & Qt::WindowMinimizeButtonHint);
    EXPECT_FALSE(flags & Qt::WindowMaximizeButtonHint);
    // A minimum size equal to the maximum leaves no room to resize.
    EXPECT_EQ(w->minimumSize(), w->maximumSize()) << "fixed";

    // Each row ties a box's enum value, widget, object name and caption together, so one loop
    // checks all four boxes alike.
    const struct {
        NetBox box;
        QLineEdit* edit;
        const char* name;
        const char* caption;
    } boxes[] = {{NetBox::txtIP, w->txtIP(), "txtIP", "IP"},
                 {NetBox::txtNET, w->txtNET(), "txtNET", "NetMask"},
                 {NetBox::txtGATE, w->txtGATE(), "txtGATE", "GateWay"},
                 {NetBox::txtDNS, w->txtDNS(), "txtDNS", "DNS"}};
    for (const auto& b : boxes) {
        EXPECT_EQ(b.edit->objectName(), QString::fromLatin1(b.name));
        EXPECT_EQ(b.edit->text(), QStringLiteral("0.0.0.0")) << b.name;
        // 15 is the length of the longest dotted address, 255.255.255.255.
        EXPECT_EQ(b.edit->maxLength(), 15);
        EXPECT_FALSE(red(b.edit));
        EXPECT_EQ(w->captionOf(b.box)->text(), QString::fromUtf8(b.caption));
    }
    QPushButton* set = w->Command1();
    EXPECT_EQ(set->text(), QStringLiteral("Set"));
    // Set depends on edits, not on the boxes' starting content.
    EXPECT_FALSE(set->isEnabled()) << "untouched, although 0.0.0.0 is a valid address";
    // Tall, on the right of the four boxes.
    EXPECT_GT(set->geometry().left(), w->txtIP()->geometry().right());
    EXPECT_LE(set->geometry().top(), w->txtIP()->geometry().top());
    EXPECT_GE(set->geometry().bottom(), w->txtDNS()->geometry().bottom());

    // Entering and leaving every box changes nothing.
    for (const auto& b : boxes) enter(b.edit);
    // Entering the boxes without typing fills nothing that would enable Set.
    EXPECT_FALSE(set->isEnabled());
    EXPECT_EQ(w->txtNET()->text(), QStringLiteral("0.0.0.0")) << "the IP box holds no edited address";
}

TEST_F(NetparamsWindow, TypedCommasAndSpacesAreDotsAndTheBoxesStartTheAddress) {
    auto w = open();
    enter(w->txtIP());
    // Typing then replaces the selected text, with nothing left to delete first.
    EXPECT_EQ(w->txtIP()->selectedText(), QStringLiteral("0.0.0.0")) << "entering the IP box selects it";
    // Four parts separated by a comma, a space and a comma all arrive as dots.
    type(w->txtIP(), QStringLiteral("192,168 1,20"));
    EXPECT_EQ(w->txtIP()->text(), QStringLiteral("192.168.1.20"));
    EXPECT_FALSE(red(w->txtIP()));

    // With the IP valid, the untouched mask starts as 255.255.255., red, the caret at its end.
    enter(w->txtNET());
    // The mask is filled on entry only while it is untouched and the IP is valid. Its caret at 12
    // is the length of "255.255.255.", so typing appends the last part.
    EXPECT_EQ(w->txtNET()->text(), QStringLiteral("255.255.255."));
    EXPECT_TRUE(red(w->txtNET()));
    EXPECT_FALSE(w->txtNET()->hasSelectedText());
    EXPECT_EQ(w->txtNET()->cursorPosition(), 12);
    type(w->txtNET(), QStringLiteral("0"));
    EXPECT_EQ(w->txtNET()->text(), QStringLiteral("255.255.255.0"));
    EXPECT_FALSE(red(w->txtNET()));

    // Gateway and DNS start with the IP address's first three parts.
    enter(w->txtGATE());
    // "192.168.1." is 10 characters; the caret at 10 means the next key adds the fourth part.
    EXPECT_EQ(w->txtGATE()->text(), QStringLiteral("192.168.1."));
    EXPECT_EQ(w->txtGATE()->cursorPosition(), 10);
    type(w->txtGATE(), QStringLiteral("1"));
    enter(w->txtDNS());
    EXPECT_EQ(w->txtDNS()->text(), QStringLiteral("192.168.1."));
    // The DNS box still ends in an empty fourth part, so Set stays off until one digit completes
    // it.
    EXPECT_FALSE(w->Command1()->isEnabled());
    type(w->txtDNS(), QStringLiteral("2"));
    EXPECT_TRUE(w->Command1()->isEnabled());

    // Once typed into, a box is selected on entry, not filled again.
    enter(w->txtNET());
    // The mask was typed into earlier, so entering it again selects it instead of filling it.
    EXPECT_EQ(w->txtNET()->selectedText(), QStringLiteral("255.255.255.0"));

    // A box edited into a wrong address disables Set again.
    enter(w->txtIP());
    // The selected IP is replaced; three parts are not an address, so the box turns red and Set
    // goes off.
    type(w->txtIP(), QStringLiteral("1,2,3"));
    EXPECT_EQ(w->txtIP()->text(), QStringLiteral("1.2.3"));
    EXPECT_TRUE(red(w->txtIP()));
    EXPECT_FALSE(w->Command1()->isEnabled());
    // The trailing separator makes a fifth, empty part, which is still invalid.
    type(w->txtIP(), QStringLiteral(",4,"));
    EXPECT_EQ(w->txtIP()->text(), QStringLiteral("1.2.3.4.")) << "five parts";
    EXPECT_FALSE(w->Command1()->isEnabled());
}

TEST_F(NetparamsWindow, AnInvalidIpLeavesTheGatewayAsItIsAndSelectsIt) {
    auto w = open();
    enter(w->txtIP());
    type(w->txtIP(), QStringLiteral("192 168 1"));
    // Three parts, so the gateway cannot take a valid IP's first three parts.
    EXPECT_TRUE(red(w->txtIP()));
    enter(w->txtGATE());
    // Left untouched and selected like any other box, not filled and not red.
    EXPECT_EQ(w->txtGATE()->text(), QStringLiteral("0.0.0.0"));
    EXPECT_EQ(w->txtGATE()->selectedText(), QStringLiteral("0.0.0.0"));
    EXPECT_FALSE(red(w->txtGATE()));
}

TEST_F(NetparamsWindow, SetProgramsTheDeviceTellsTheSuccessAndCloses) {
    auto w = open();
    fillIn(*w, "192.168.1.20", "0", "1", "1");
    ASSERT_TRUE(w->Command1()->isEnabled());
    w->Command1()->click();
    // Exactly one box, so no other message goes with the success text.
    ASSERT_EQ(prompter.shown().size(), 1u);
    EXPECT_EQ(prompter.shown()[0].text, kProgrammed);
    EXPECT_EQ(prompter.shown()[0].title, "QuonDriver");
    EXPECT_EQ(prompter.shown()[0].icon, MsgIcon::Information);
    EXPECT_FALSE(w->isVisible()) << "closed";
    // The "s/" reply read back shows the IP, mask, gateway and DNS in its fields 12 to 15.
    EXPECT_EQ(networkReply(box, "com1"),
              "s/0/OK/0/0/0/5/1/1/9104/0/1/192.168.1.20/255.255.255.0/192.168.1.1/192.168.1.1/");
}

TEST_F(NetparamsWindow, ADeviceErrorKeepsTheWindowOpenWithItsTexts) {
    auto w = open();
    fillIn(*w, "10.0.0.300", "0", "1", "1");  // a part of 300 passes here; the device refuses it
    ASSERT_TRUE(w->Command1()->isEnabled());
    w->Command1()->click();
    // Checked over every box, so a success text shown in any position fails the test.
    for (const ShownBox& shown : prompter.shown()) EXPECT_NE(shown.text, kProgrammed);
    ASSERT_EQ(prompter.shown().size(), 1u) << "only the component's own box tells the device's answer";
    // The component's box names the refusal by the number kBadAddress.
    EXPECT_NE(prompter.shown()[0].text.find(std::to_string(kBadAddress)), std::string::npos);
    EXPECT_TRUE(w->isVisible());
    EXPECT_EQ(w->txtIP()->text(), QStringLiteral("10.0.0.300"));
    // The texts stay and Set stays enabled, so the user can correct the address and send again.
    EXPECT_TRUE(w->Command1()->isEnabled());
    // Field 12 still holds the device's starting IP.
    EXPECT_EQ(networkField(box, "com1", 12), "0.0.0.0");

    // Corrected, it goes.
    enter(w->txtIP());
    // Entering selects the IP, so this text replaces it whole; the other three boxes keep their
    // values.
    type(w->txtIP(), QStringLiteral("10.0.0.30"));
    w->Command1()->click();
    // back() is used because the error box from the first attempt stays in the log.
    EXPECT_EQ(prompter.texts().back(), kProgrammed);
    EXPECT_FALSE(w->isVisible());
    EXPECT_EQ(networkField(box, "com1", 12), "10.0.0.30");
}

// From the main window's menu of QuonDriver put together.
class NetparamsFromTheMenu : public DriverAppTest {};

TEST_F(NetparamsFromTheMenu, OpensBesideTheMainWindowWithoutBlockingItAndSendsOnItsPort) {
    // The main window's port reaches a device of its own.
    componentDir_.write("quonports.ini",
                        "com3 = emulated:third timeout=200 retries=0\r\n* = emulated timeout=200 retries=0\r\n");
    // com3 reaches its own emulated device, and the "*" line covers every other port, so com1 has
    // a separate device whose settings must stay unchanged. The start-up parameters are meant to
    // put the main window on com3, which the assertion below checks.
    param("comcom3\r\nfin\r\nPrNLPT0\r\n");
    start("");
    ASSERT_EQ(drv().Port(), "com3");
    ASSERT_TRUE(enabled(MenuItem::Ethernet));
    // The main window is put at a known place, so the window's position can be checked against it.
    window().move(40, 30);
    QApplication::processEvents();

    window().action(MenuItem::Ethernet)->trigger();
    // The widgets are searched afresh on each call, so each count reflects the latest trigger or
    // close.
    auto opened = [] {
        std::vector<FrmNetparams*> found;
        for (QWidget* top : QApplication::topLevelWidgets())
            if (auto* w = dynamic_cast<FrmNetparams*>(top); w && w->isVisible()) found.push_back(w);
        return found;
    };
    ASSERT_EQ(opened().size(), 1u);
    FrmNetparams* w = opened().front();
    EXPECT_FALSE(w->isModal());
    // No modal widget is up, so the main window stays usable.
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
    const QRect main = window().frameGeometry();
    // The frame's top-left sits on the main frame's right edge at the same height: at x=40 with a
    // width W, at x=40+W and y=30.
    EXPECT_EQ(w->frameGeometry().topLeft(), QPoint(main.x() + main.width(), main.y()));
    EXPECT_EQ(w->txtIP()->text(), QStringLiteral("0.0.0.0"));

    // The menu again brings the open window forward, with what it holds.
    w->txtIP()->setText(QStringLiteral("172.16.0.9"));
    // A second trigger reuses the open window: it is the same object and keeps its edited text.
    window().action(MenuItem::Ethernet)->trigger();
    ASSERT_EQ(opened().size(), 1u);
    EXPECT_EQ(opened().front(), w);
    EXPECT_EQ(w->txtIP()->text(), QStringLiteral("172.16.0.9"));

    // The IP was set with setText rather than typed, yet the single "0" completes the mask, so the
    // mask is still filled from the valid IP.
    enter(w->txtNET());
    type(w->txtNET(), QStringLiteral("0"));
    enter(w->txtGATE());
    type(w->txtGATE(), QStringLiteral("1"));
    enter(w->txtDNS());
    type(w->txtDNS(), QStringLiteral("1"));
    // The count is taken first, because starting the main window may already have shown boxes.
    const std::size_t before = prompter_.shown().size();
    w->Command1()->click();
    ASSERT_EQ(prompter_.shown().size(), before + 1);
    EXPECT_EQ(prompter_.texts().back(), kProgrammed);
    // Closed on success, so no visible window remains.
    EXPECT_TRUE(opened().empty());
    EXPECT_EQ(networkField(*box_, "com3", 12), "172.16.0.9");
    EXPECT_EQ(networkField(*box_, "com3", 13), "255.255.255.0");
    // com1 reaches the other emulated device, whose IP stays at its start.
    EXPECT_EQ(networkField(*box_, "com1", 12), "0.0.0.0") << "sent on the main window's port only";
}

}  // namespace
}  // namespace quon::testing
