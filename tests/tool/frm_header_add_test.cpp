// The pre-print texts window (FrmHeaderAdd) on the offscreen platform, over
// the device component (whose folder keeps the texts) and its emulated
// device: the general text and a device's text created, edited, saved and
// deleted, with the window's menu, input box, questions and messages.

#include "tool/frm_header_add.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QMouseEvent>

#include "common/clock.h"
#include "common/process_runner.h"
#include "common/qt/window_functions.h"
#include "emulator/device_model.h"
#include "header_tool_fixture.h"
#include "support/modal_window.h"
#include "support/qt_app.h"
#include "support/undeletable_folder.h"
#include "tool/task_windows.h"

namespace quon::testing {
namespace {

using tool::FrmHeaderAdd;
using tool::PrePrintDeps;
namespace fs = std::filesystem;

// The window's texts, compared byte for byte; the "\r" breaks inside them are part of the expected
// text.
constexpr const char* kGeneralMissing = "Δέν έχει προγραμματιστεί το λεκτικό !\rΘέλετε να το εισάγετε τώρα ?";
constexpr const char* kMissingTitle = "Προγραμματισμός Λεκτικού";
constexpr const char* kSerialTitle = "Εισαγωγή Serial Number ΕΑΦΔΣΣ";
constexpr const char* kSerialPrompt =
    "Σε ποιό μηχανισμό αναφέρεται το λεκτικό προτύπωσης ?\r\r\r"
    "(Cancel = Ανάγνωση / Eπιλογή Σειριακού αριθμού συνδεδεμένου μηχανισμού)";
constexpr const char* kNoTextChosen = "Δέν έχεται επιλέξει τύπο λογότυπου προτύπωσης !";
constexpr const char* kEmptyText = "Δέν μπορείτε να αποθηκεύσετε κενό λογότυπο προτύπωσης !";
constexpr const char* kCannotDelete = "Αδύνατη διαγραφή λογοτύπου προτύπωσης !";
constexpr const char* kDeleteQuestion = "Είστε βέβαιοι για την διαγραφή του λεκτικού προτύπωσης ?";
constexpr const char* kExitQuestion = "Έχεται κάνει αλλαγές στο λεκτικό προτύπωσης παραστατικού !\rΝα αποθηκευθούν ?";

// The missing-text question for one device, with its serial number placed inside it.
std::string deviceMissing(const std::string& serial) {
    return "Δέν έχει προγραμματιστεί το λεκτικό του " + serial + "\rΘέλετε να το εισάγετε τώρα ?";
}
QString u(const char* utf8) { return QString::fromUtf8(utf8); }

class PrePrintWindow : public ::testing::Test {
protected:
    PrePrintWindow() { qtApp(); }
    // The window is shown without a modal loop, so the test drives it directly. By default it
    // reaches the component through the recording wrapper, so device commands can be checked.
    std::unique_ptr<FrmHeaderAdd> open(std::function<IBox*()> box = {}) {
        if (!box) box = [this] { return &device.recording; };
        auto w = std::make_unique<FrmHeaderAdd>(PrePrintDeps{prompter, box, "com1", current.path()});
        w->show();
        return w;
    }
    // The component's folder, where the texts are kept as ".hea" files.
    const TempDir& folder() const { return device.componentDir; }
    // The serial number the emulated device gives in field 3 of its "a/" reply.
    std::string serial() { return replyField(deviceReply(device.box, "a/"), 3); }
    static QString shown(const FrmHeaderAdd& w) { return w.HeaderAdd()->toPlainText(); }

    WatchingPrompter prompter;
    EmulatedComponent device{prompter};
    TempDir current;
};

TEST_F(PrePrintWindow, OpensWithNoTextChosen) {
    auto w = open();
    EXPECT_EQ(w->windowTitle(), QStringLiteral("OtherQuon"));
    EXPECT_EQ(w->heading()->text(), u("Προγραμματισμός Λεκτικών Προτύπωσης Παραστατικών"));
    ASSERT_EQ(w->menu()->actions().size(), 1);
    QAction* menu = w->menu()->actions().front();
    EXPECT_EQ(menu->text(), u("Διαχείριση Λεκτικών"));
    ASSERT_NE(menu->menu(), nullptr);
    EXPECT_EQ(menu->menu()->actions(), (QList<QAction*>{w->headaddgeneral(), w->headaddserial()}));
    EXPECT_EQ(w->headaddgeneral()->objectName(), QStringLiteral("headaddgeneral"));
    EXPECT_EQ(w->headaddgeneral()->text(), u("Λεκτικό Προτύπωσης Παραστατικού (Γενικό)"));
    EXPECT_EQ(w->headaddserial()->objectName(), QStringLiteral("headaddserial"));
    EXPECT_EQ(w->headaddserial()->text(), u("Λεκτικό Προτύπωσης Παραστατικού (Ειδικό)"));
    EXPECT_EQ(w->HeaderAdd()->objectName(), QStringLiteral("HeaderAdd"));
    // The editor's size is given in twips and converted with the window's own scale, 8895 by 3975.
    EXPECT_EQ(w->HeaderAdd()->size(), QSize(twipsToPixelsX(*w, 8895), twipsToPixelsY(*w, 3975)));
    EXPECT_EQ(w->Label1()->text(), u("Θέση : 1"));
    EXPECT_TRUE(w->Label1()->styleSheet().contains(QStringLiteral("red")));
    EXPECT_EQ(w->save()->toolTip(), u("Αποθήκευση Αλλαγών Λογοτύπου"));
    EXPECT_EQ(w->CmdDel()->toolTip(), u("Διαγραφή"));
    EXPECT_EQ(w->cmDexit()->toolTip(), u("Έξοδος "));
    EXPECT_TRUE(w->texts().textPath().empty());

    // Nothing chosen: nothing to save or delete, whatever is typed.
    typeInto(w->HeaderAdd(), u("κείμενο"));
    w->save()->click();
    w->CmdDel()->click();
    EXPECT_EQ(prompter.texts(), (std::vector<std::string>{kNoTextChosen, kCannotDelete}));
    for (const Asked& a : prompter.asked) {
        EXPECT_EQ(a.icon, MsgIcon::Error);
        EXPECT_EQ(a.title, "OtherQuon");
    }
    EXPECT_TRUE(device.recording.commands().empty());
}

TEST_F(PrePrintWindow, TheGeneralTextIsCreatedEditedAndDeleted) {
    auto w = open();
    // Not there yet: Cancel leaves nothing chosen.
    prompter.answer(Answer::Cancel);
    w->headaddgeneral()->trigger();
    ASSERT_EQ(prompter.asked.size(), 1u);
    EXPECT_EQ(prompter.asked[0].text, kGeneralMissing);
    EXPECT_EQ(prompter.asked[0].title, kMissingTitle);
    EXPECT_EQ(prompter.asked[0].icon, MsgIcon::None);
    EXPECT_TRUE(w->texts().textPath().empty());

    // OK starts a new text; a save gives it its final line end.
    prompter.answer(Answer::Ok);
    w->headaddgeneral()->trigger();
    // OK chooses general.hea in the component's folder. The text starts unchanged, and typing
    // marks it changed.
    EXPECT_EQ(w->texts().textPath(), folder() / "general.hea");
    EXPECT_FALSE(w->texts().textChanged());
    typeInto(w->HeaderAdd(), u("Καλή χρονιά\nΑΦΜ 099999999"));
    EXPECT_TRUE(w->texts().textChanged());
    w->save()->click();
    // Saving turns each "\n" into CR LF, adds a final line end, and writes the text in the
    // single-byte code page that ansi() gives.
    EXPECT_EQ(folder().read("general.hea"), ansi("Καλή χρονιά\r\nΑΦΜ 099999999\r\n"));
    EXPECT_EQ(shown(*w), u("Καλή χρονιά\nΑΦΜ 099999999\n")) << "the editor shows the line end added";
    EXPECT_FALSE(w->texts().textChanged());
    // Still two: only the two menu choices asked anything.
    EXPECT_EQ(prompter.asked.size(), 2u) << "a save asks nothing";

    // Chosen again, it is loaded; leaving by the exit button offers to save the edit.
    auto w2 = open();
    w2->headaddgeneral()->trigger();
    EXPECT_EQ(shown(*w2), u("Καλή χρονιά\nΑΦΜ 099999999\n"));
    EXPECT_FALSE(w2->texts().textChanged());
    typeInto(w2->HeaderAdd(), u("Τέλος"));
    prompter.asked.clear();
    // Ok to the exit question saves first and then hides the window.
    prompter.answer(Answer::Ok);
    w2->cmDexit()->click();
    EXPECT_FALSE(w2->isVisible());
    ASSERT_EQ(prompter.asked.size(), 1u);
    EXPECT_EQ(prompter.asked[0].text, kExitQuestion);
    EXPECT_EQ(prompter.asked[0].title, "OtherQuon");
    EXPECT_EQ(folder().read("general.hea"), ansi("Τέλος") + ansi("Καλή χρονιά\r\nΑΦΜ 099999999\r\n"))
        << "typed where the cursor stood: at the start";

    // Deleted: Cancel keeps it; OK deletes it and empties the editor, and an
    // empty text is not saved.
    auto w3 = open();
    w3->headaddgeneral()->trigger();
    prompter.asked.clear();
    // The delete question defaults to Cancel, and Cancel keeps the file.
    prompter.answer(Answer::Cancel);
    w3->CmdDel()->click();
    ASSERT_EQ(prompter.asked.size(), 1u);
    EXPECT_EQ(prompter.asked[0].text, kDeleteQuestion);
    EXPECT_EQ(prompter.asked[0].icon, MsgIcon::None);
    EXPECT_EQ(prompter.asked[0].defaultButton, Answer::Cancel);
    EXPECT_TRUE(fs::exists(folder() / "general.hea"));
    prompter.answer(Answer::Ok);
    // OK removes the file and empties the editor, but general.hea stays the chosen text.
    w3->CmdDel()->click();
    EXPECT_FALSE(fs::exists(folder() / "general.hea"));
    EXPECT_EQ(shown(*w3), QString());
    EXPECT_EQ(w3->texts().textPath(), folder() / "general.hea") << "the choice stays";
    // An empty editor is refused before any file is written.
    w3->save()->click();
    EXPECT_EQ(prompter.texts().back(), kEmptyText);
    EXPECT_FALSE(fs::exists(folder() / "general.hea"));
    // Typed again, saving creates the file anew.
    typeInto(w3->HeaderAdd(), u("Νέο\n"));
    w3->save()->click();
    EXPECT_EQ(folder().read("general.hea"), ansi("Νέο\r\n")) << "ends with CR LF: saved as it is";
    // Nothing left to delete after a delete.
    prompter.answer(Answer::Ok);
    w3->CmdDel()->click();
    w3->CmdDel()->click();
    EXPECT_EQ(prompter.texts().back(), kCannotDelete);
    EXPECT_TRUE(device.recording.commands().empty()) << "the general text needs no device";
}

TEST_F(PrePrintWindow, ADeviceTextIsNamedByTheUserOrByTheDevice) {
    // The first line of Serial.Num in the current folder, without its line end, becomes the input
    // box's default.
    current.write("Serial.Num", "XYZ99999999\r\n");
    auto w = open();
    // A typed serial number without a text: OK starts one, saved under its name.
    prompter.type(std::string("ABC12345678")).answer(Answer::Ok);
    w->headaddserial()->trigger();
    ASSERT_EQ(prompter.asked.size(), 2u);
    EXPECT_EQ(prompter.asked[0].kind, Asked::Kind::Input);
    EXPECT_EQ(prompter.asked[0].text, kSerialPrompt);
    EXPECT_EQ(prompter.asked[0].title, kSerialTitle);
    EXPECT_EQ(prompter.asked[0].defaultText, "XYZ99999999") << "the last device the driver found";
    EXPECT_EQ(prompter.asked[1].text, deviceMissing("ABC12345678"));
    EXPECT_EQ(prompter.asked[1].title, kMissingTitle);
    EXPECT_EQ(w->texts().textPath(), folder() / "ABC12345678.hea");
    typeInto(w->HeaderAdd(), u("Κατάστημα 2"));
    w->save()->click();
    EXPECT_EQ(folder().read("ABC12345678.hea"), ansi("Κατάστημα 2\r\n"));
    // A typed number needs no device.
    EXPECT_TRUE(device.recording.commands().empty());

    // Typed again (in other letters), it is loaded as it is.
    const std::string stored = ansi("Γραμμή 1\r\nΓραμμή") + "\xA0" + "2\r\n";  // a no-break space too
    folder().write("ABC12345678.hea", stored);
    // Lower case typed finds the upper-case file name.
    prompter.type(std::string("abc12345678"));
    w->headaddserial()->trigger();
    EXPECT_EQ(shown(*w), u("Γραμμή 1\nΓραμμή 2\n"));
    EXPECT_EQ(w->texts().textPath(), folder() / "ABC12345678.hea");
    w->save()->click();
    // Saving without an edit writes back exactly the bytes read.
    EXPECT_EQ(folder().read("ABC12345678.hea"), stored) << "byte for byte";
    typeInto(w->HeaderAdd(), QStringLiteral("> "));
    w->save()->click();
    EXPECT_EQ(folder().read("ABC12345678.hea"), "> " + stored) << "edited, every other byte kept";

    // No answer: the device on the port names itself; Cancel leaves nothing chosen.
    const std::string own = serial();
    // Both no answer and an empty answer make the window ask the device with "a/".
    for (std::optional<std::string> answer : {std::optional<std::string>(), std::optional<std::string>("")}) {
        prompter.asked.clear();
        prompter.type(answer).answer(Answer::Cancel);
        w->headaddserial()->trigger();
        EXPECT_EQ(device.recording.commands().back(), "a/");
        ASSERT_EQ(prompter.asked.size(), 2u);
        EXPECT_EQ(prompter.asked[1].text, deviceMissing(own));
        EXPECT_TRUE(w->texts().textPath().empty());
        w->save()->click();
        EXPECT_EQ(prompter.texts().back(), kNoTextChosen);
    }
    // Answered OK, a new text for the device on the port.
    prompter.type(std::nullopt).answer(Answer::Ok);
    w->headaddserial()->trigger();
    typeInto(w->HeaderAdd(), QStringLiteral("own"));
    w->save()->click();
    EXPECT_EQ(folder().read(own + ".hea"), "own\r\n");
}

TEST_F(PrePrintWindow, WithoutASerialNumberTheEarlierChoiceStays) {
    folder().write("general.hea", "general\r\n");
    auto w = open();
    w->headaddgeneral()->trigger();
    // The device cannot say: the component tells why, and the general text is back.
    device.box.emulatedDevice("com1")->control("busy 1");
    prompter.type(std::nullopt);
    w->headaddserial()->trigger();
    ASSERT_EQ(prompter.asked.size(), 2u);
    EXPECT_EQ(prompter.asked[1].icon, MsgIcon::Error);
    EXPECT_NE(prompter.asked[1].text.find("απασχολημένη"), std::string::npos) << prompter.asked[1].text;
    // A failed choice keeps the earlier text and what the editor shows.
    EXPECT_EQ(w->texts().textPath(), folder() / "general.hea");
    EXPECT_EQ(shown(*w), QStringLiteral("general\n"));

    // A name that leads out of the folder is refused the same way.
    for (const char* typed : {"../outside", "/tmp/x"}) {
        prompter.asked.clear();
        prompter.type(std::string(typed));
        w->headaddserial()->trigger();
        ASSERT_EQ(prompter.asked.size(), 2u);
        EXPECT_EQ(prompter.asked[1].text, std::string("Μη αποδεκτός σειριακός αριθμός ΕΑΦΔΣΣ: ") + typed);
        EXPECT_EQ(w->texts().textPath(), folder() / "general.hea");
    }
    // No file was created next to the folder.
    EXPECT_FALSE(fs::exists(folder().path().parent_path() / "outside.hea"));

    // With nothing chosen before, nothing is chosen after.
    auto w2 = open();
    device.box.emulatedDevice("com1")->control("busy 1");
    prompter.type(std::nullopt);
    // With no earlier choice, a failure leaves nothing chosen and the editor empty.
    w2->headaddserial()->trigger();
    EXPECT_TRUE(w2->texts().textPath().empty());
    EXPECT_EQ(shown(*w2), QString());
}

TEST_F(PrePrintWindow, TheCloseBoxLeavesWithoutAskingTheExitButtonAndEscAsk) {
    auto w = open();
    prompter.answer(Answer::Ok);
    w->headaddgeneral()->trigger();
    typeInto(w->HeaderAdd(), QStringLiteral("lost"));
    prompter.asked.clear();
    // The window's own close() hides it without a question, and the edit is lost.
    w->close();
    EXPECT_FALSE(w->isVisible());
    EXPECT_TRUE(prompter.asked.empty());
    EXPECT_FALSE(fs::exists(folder() / "general.hea"));

    auto w2 = open();
    prompter.answer(Answer::Ok);
    w2->headaddgeneral()->trigger();
    typeInto(w2->HeaderAdd(), QStringLiteral("kept"));
    prompter.asked.clear();
    prompter.answer(Answer::Cancel);
    // Escape in the editor asks like the exit button does; Cancel means do not save, and the
    // window still closes.
    pressKey(w2->HeaderAdd(), Qt::Key_Escape);
    EXPECT_FALSE(w2->isVisible());
    EXPECT_EQ(prompter.texts(), std::vector<std::string>{kExitQuestion});
    EXPECT_FALSE(fs::exists(folder() / "general.hea")) << "Cancel: not saved";

    // Unedited: the exit button asks nothing.
    auto w3 = open();
    prompter.asked.clear();
    w3->cmDexit()->click();
    EXPECT_FALSE(w3->isVisible());
    EXPECT_TRUE(prompter.asked.empty());
}

TEST_F(PrePrintWindow, AFileThatCannotBeWrittenIsToldAndTheWindowStays) {
    folder().write("general.hea", "old\r\n");
    auto w = open();
    w->headaddgeneral()->trigger();
    typeInto(w->HeaderAdd(), QStringLiteral("new "));
    // Locks the folder so the file cannot be replaced or removed; the test skips when that cannot
    // be arranged here.
    UndeletableFolder locked(folder().path());
    if (!locked.ok()) GTEST_SKIP() << locked.why();
    // A failed save shows an error, leaves the old file and keeps the edit marked as changed.
    w->save()->click();
    ASSERT_EQ(prompter.asked.size(), 1u);
    EXPECT_TRUE(prompter.asked[0].text.starts_with("Το λεκτικό προτύπωσης δεν αποθηκεύτηκε: ")) << prompter.asked[0].text;
    EXPECT_EQ(prompter.asked[0].icon, MsgIcon::Error);
    EXPECT_EQ(folder().read("general.hea"), "old\r\n");
    EXPECT_TRUE(w->texts().textChanged());

    // Ok to the exit question tries to save, fails, and the window stays so the edit is not lost.
    prompter.answer(Answer::Ok);
    w->cmDexit()->click();
    EXPECT_TRUE(w->isVisible()) << "the edits are not lost";

    // A file that cannot be deleted is told, and stays shown.
    prompter.asked.clear();
    prompter.answer(Answer::Ok);
    // The delete question is answered Ok, then the failure is shown as the second box.
    w->CmdDel()->click();
    ASSERT_EQ(prompter.asked.size(), 2u);
    EXPECT_TRUE(prompter.asked[1].text.starts_with(kCannotDelete)) << prompter.asked[1].text;
    EXPECT_TRUE(fs::exists(folder() / "general.hea"));
    // The loaded "old\r\n" shows as "old\n", with the typed "new " at its start.
    EXPECT_EQ(shown(*w), QStringLiteral("new old\n"));

    // Cancel to the exit question closes without saving.
    prompter.answer(Answer::Cancel);
    w->cmDexit()->click();
    EXPECT_FALSE(w->isVisible());
}

TEST_F(PrePrintWindow, AClickShowsTheColumnUnderIt) {
    auto w = open();
    QWidget* viewport = w->HeaderAdd()->viewport();
    // The viewport's offset inside the editor; click positions are given to the viewport, so it is
    // subtracted.
    const int frame = viewport->mapTo(w->HeaderAdd(), QPoint(0, 0)).x();
    const struct {
        int twips;
        const char* caption;
    } clicks[] = {{0, "Θέση : 1"}, {128 * 5 + 64, "Θέση : 6"}, {128 * 40 + 20, "Θέση : 41"}};
    for (const auto& c : clicks) {
        const int x = twipsToPixelsX(*w, c.twips) - frame;
        // Negative positions are moved to 0 so the press stays inside the viewport.
        const QPointF at(std::max(x, 0), 5);
        QMouseEvent press(QEvent::MouseButtonPress, at, viewport->mapToGlobal(at), Qt::LeftButton, Qt::LeftButton,
                          Qt::NoModifier);
        QCoreApplication::sendEvent(viewport, &press);
        // A clamped click no longer hits its column, so its caption is not checked.
        if (x >= 0) {
            EXPECT_EQ(w->Label1()->text(), u(c.caption)) << c.twips;
        }
    }
}

TEST_F(PrePrintWindow, WithoutTheComponentNoFolderIsChosen) {
    auto w = open([] { return static_cast<IBox*>(nullptr); });
    w->headaddgeneral()->trigger();
    w->headaddserial()->trigger();
    // Each menu choice tells the same error on its own when there is no component.
    EXPECT_EQ(prompter.texts(), (std::vector<std::string>{"Λάθος / ασύμβατη έκδοση Quondll_webUpdate.dll",
                                                          "Λάθος / ασύμβατη έκδοση Quondll_webUpdate.dll"}));
    EXPECT_TRUE(w->texts().textPath().empty());
}

TEST_F(PrePrintWindow, TheTaskShowsTheWindowModallyAndEndsWhenItCloses) {
    SystemClock clock;
    PosixProcessRunner runner;
    tool::ToolContext context{prompter, [this] { return &device.recording; }, clock, runner, current.path(),
                              current.path(), "com1", ""};
    bool shown = false;
    // Runs once the window shows modally; the exit click ends the modal loop so runFrmHeaderAdd
    // returns.
    whenModal<FrmHeaderAdd>([&](FrmHeaderAdd& w) {
        shown = true;
        EXPECT_EQ(w.heading()->text(), u("Προγραμματισμός Λεκτικών Προτύπωσης Παραστατικών"));
        w.cmDexit()->click();
    });
    tool::runFrmHeaderAdd(context);
    EXPECT_TRUE(shown);
}

}  // namespace
}  // namespace quon::testing
