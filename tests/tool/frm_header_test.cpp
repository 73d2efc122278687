// The header lines window (FrmHeader) on the offscreen platform, over the
// device component and its emulated device: what it shows of Header.Box, the
// header read from the device, edited, saved and sent, the device already
// holding it, every question answered Cancel, closing with edits, and the
// failures it tells.

#include "tool/frm_header.h"

#include <gtest/gtest.h>

#include <QAccessible>
#include <QAccessibleEditableTextInterface>
#include <QApplication>
#include <algorithm>

#include "common/clock.h"
#include "common/process_runner.h"
#include "emulator/device_model.h"
#include "header_tool_fixture.h"
#include "support/modal_window.h"
#include "support/qt_app.h"
#include "support/undeletable_folder.h"
#include "tool/task_windows.h"

namespace quon::testing {
namespace {

using tool::FrmHeader;
using tool::HeaderDeps;
namespace fs = std::filesystem;

constexpr const char* kSaveQuestion = "Να αποθηκεύσω τις μεταβολές του Λογοτύπου ?";
constexpr const char* kSaveTitle = "Αποθηκευση ?";
constexpr const char* kSendQuestion = "Να αποθηκεύσω τις μεταβολές τών Λογοτύπων στο QuonBox ?";
constexpr const char* kSureQuestion = "Είστε Βέβαιοι για την Αλλαγή Λεκτικού στο QuonBox ?";
constexpr const char* kSendTitle = "Αποθήκευση ?";
constexpr const char* kAlready = "Τα στοιχεία είναι ήδη προγραμματισμένα στην ΕΑΦΔΣΣ !";
constexpr const char* kProgrammed = "Τα στοιχεία Προγραμματίστηκαν Επιτυχώς !";
constexpr const char* kSaveFirst = "Αποθηκεύστε τις αλλαγές του λεκτικού πρώτα !";
constexpr const char* kCloseQuestion = "Έχεται κάνει αλλαγές στο Λογότυπο τής ΕΑΦΔΣΣ !\r\nΘέλετε να αποθηκευτούν ?";

std::string spaces(std::size_t n) { return std::string(n, ' '); }
// Callers pass text of at most 32 characters, since the subtraction is unsigned. For example,
// padded("ΝΕΟ") gives 3 bytes from ansi and then 29 spaces, which is 32 bytes, the width of one
// Header.Box text field.
std::string padded(const std::string& utf8) {
    std::string text = ansi(utf8);
    return text + spaces(32 - text.size());
}
// Widget text is a QString, and the Greek literals here are UTF-8, so every comparison with a box
// goes through this.
QString u(const char* utf8) { return QString::fromUtf8(utf8); }

// A blank header line as Header.Box, the device and "H/" hold it.
const std::string kBlank = spaces(32);

// Each test builds its windows over one prompter, one emulated device and one empty folder that
// belong to that test alone.
class HeaderWindow : public ::testing::Test {
protected:
    // qtApp() runs before any widget is built, because the FrmHeader windows need an application
    // object.
    HeaderWindow() { qtApp(); }
    // Each window reads Header.Box from the folder when it is built, so a file written before
    // open() is what it shows.
    std::unique_ptr<FrmHeader> open(std::function<IBox*()> box = {}) {
        // The default provider hands out the recording box, so device.recording.commands() lists
        // exactly what the window sent.
        if (!box) box = [this] { return &device.recording; };
        // The dependencies are the prompter, the box provider, the port name "com1" and the folder
        // that holds Header.Box.
        auto w = std::make_unique<FrmHeader>(HeaderDeps{prompter, box, "com1", current.path()});
        w->show();
        return w;
    }
    // The header the device holds, read back through the component.
    std::string deviceHeader() { return deviceReply(device.box, "h/"); }
    // Size boxes take one character and already hold "1", so typing without selecting first would
    // not replace the old text.
    static void replaceText(QLineEdit* box, const char* utf8) {
        box->selectAll();
        typeInto(box, u(utf8));
    }

    // The prompter records every message and question in asked, and it answers questions from the
    // queue filled by answer().
    WatchingPrompter prompter;
    // The component shares the prompter, so errors that the component reports also land in
    // prompter.asked.
    EmulatedComponent device{prompter};
    // Each test gets a new folder, so Header.Box is absent until a test or a save writes it.
    TempDir current;
};

TEST_F(HeaderWindow, ShowsItsDesignAndWhatHeaderBoxHolds) {
    auto w = open();
    EXPECT_EQ(w->windowTitle(), QStringLiteral("OtherQuon"));
    EXPECT_EQ(w->heading()->text(), u("Προγραμματισμός Λεκτικού"));
    for (int n = 1; n <= 6; ++n) {
        EXPECT_EQ(w->LogoL(n)->objectName(), QStringLiteral("LogoL%1").arg(n));
        EXPECT_EQ(w->LogoL(n)->text(), QString());
        EXPECT_EQ(w->LogoL(n)->maxLength(), 32);
        EXPECT_EQ(w->LogoLS(n)->objectName(), QStringLiteral("LogoL%1S").arg(n));
        // With no Header.Box file, every size box shows "1", as the blank lines on disk and on the
        // device do.
        EXPECT_EQ(w->LogoLS(n)->text(), QStringLiteral("1")) << "no Header.Box: the design values";
        EXPECT_EQ(w->LogoLS(n)->maxLength(), 1);
    }
    EXPECT_EQ(w->LblHeadChanges()->text(), QStringLiteral("---"));
    EXPECT_TRUE(w->LblHeadChanges()->font().bold());
    EXPECT_TRUE(w->LblHeadChanges()->styleSheet().contains(QStringLiteral("red")));
    EXPECT_EQ(w->CmdRead()->text(), u("Ανάγνωση απο  ΕΑΦΔΣΣ"));
    EXPECT_EQ(w->CmdRead()->toolTip(), u("Ανάγνωση Λογοτύπου απο ΕΑΦΔΣΣ"));
    EXPECT_TRUE(w->CmdRead()->isDefault()) << "Enter reads";
    EXPECT_EQ(w->save()->toolTip(), u("Αποθήκευση Αλλαγών Λογοτύπου"));
    EXPECT_EQ(w->CmdD2FP()->toolTip(), u("Αποθήκευση Αλλαγών στην ΕΑΦΔΣΣ"));
    EXPECT_EQ(w->cmDexit()->toolTip(), u("Έξοδος "));
    for (const char* code : {"1 = Κανονικό Μέγεθος", "2 = Διπλό Ύψος", "3 = Διπλό Πλάτος", "4 = "})
        EXPECT_TRUE(w->legend()->text().contains(u(code))) << code;
    bool captionShown = false;
    for (QLabel* label : w->findChildren<QLabel*>())
        captionShown = captionShown || label->text() == u("Υπόλοιπο Αλλαγών Λεκτικού          >>>>>>");
    EXPECT_TRUE(captionShown);
    EXPECT_FALSE(w->lines().headerChanged());

    // Four lines in another letter case: a 33-character line, a longer one,
    // one without its size code, one of 32 characters; lines 5 and 6 keep
    // the design values.
    const std::string k32 = "ABCDEFGHIJKLMNOPQRSTUVWXYZ012345";
    current.write("header.box", k32 + "2\r\n" + ansi("ΚΑΦΕΤΕΡΙΑ Η ΩΡΑ ΤΟΥ ΚΑΦΕ ΣΤΗΝ ΠΛΑΤΕΙΑ") + "\r\nabc\r\n" +
                                    std::string(32, 'x') + "\r\n");
    auto w2 = open();
    EXPECT_EQ(w2->LogoL(1)->text(), QString::fromLatin1(k32.c_str()));
    EXPECT_EQ(w2->LogoLS(1)->text(), QStringLiteral("2"));
    EXPECT_EQ(w2->LogoL(2)->text(), u("ΚΑΦΕΤΕΡΙΑ Η ΩΡΑ ΤΟΥ ΚΑΦΕ ΣΤΗΝ ΠΛ")) << "its first 32 characters";
    // Everything after the 33rd character is dropped, so the size code here is a Greek letter,
    // kept as it is.
    EXPECT_EQ(w2->LogoLS(2)->text(), u("Α")) << "the 33rd character is the size code, as it is";
    EXPECT_EQ(w2->LogoL(3)->text(), QStringLiteral("abc"));
    EXPECT_EQ(w2->LogoLS(3)->text(), QString()) << "a line shorter than 33 characters has no size code";
    EXPECT_EQ(w2->LogoLS(4)->text(), QString());
    EXPECT_EQ(w2->LogoL(5)->text(), QString());
    EXPECT_EQ(w2->LogoLS(5)->text(), QStringLiteral("1"));
    EXPECT_FALSE(w2->lines().headerChanged());
    EXPECT_TRUE(prompter.asked.empty());

    // Entering a box selects what it holds, by a click too.
    w2->activateWindow();
    QApplication::processEvents();
    // The boxes are visited out of order, and MouseFocusReason makes the focus change count as a
    // click.
    for (QLineEdit* box : {w2->LogoL(3), w2->LogoLS(1), w2->LogoL(1)}) {
        box->setFocus(Qt::MouseFocusReason);
        QApplication::processEvents();
        EXPECT_EQ(box->selectedText(), box->text()) << box->objectName().toStdString();
    }
}

TEST_F(HeaderWindow, TheDeviceHeaderIsReadButNotSentBeforeItIsSaved) {
    // The header is programmed through device.box, not through recording, so the window's own
    // commands start from an empty list.
    deviceReply(device.box, ansi("H/2/ΚΑΦΕΤΕΡΙΑ Η ΩΡΑ/0//1/ΟΔΟΣ ΑΘΗΝΑΣ 1/1/ΑΦΜ 099999999/3/ΑΘΗΝΑ/4/Tel 210/"));
    auto w = open();
    w->CmdRead()->click();
    EXPECT_EQ(device.recording.commands(), std::vector<std::string>{"h/"});
    // "ΚΑΦΕΤΕΡΙΑ Η ΩΡΑ" is 15 characters, and 17 spaces fill it out to the 32-character width.
    EXPECT_EQ(w->LogoL(1)->text(), QString::fromUtf8("ΚΑΦΕΤΕΡΙΑ Η ΩΡΑ") + QString(17, QLatin1Char(' ')));
    EXPECT_EQ(w->LogoLS(1)->text(), QStringLiteral("2"));
    EXPECT_EQ(w->LogoL(2)->text(), QString(32, QLatin1Char(' ')));
    EXPECT_EQ(w->LogoLS(2)->text(), QStringLiteral("0"));
    EXPECT_EQ(w->LogoL(6)->text(), QStringLiteral("Tel 210") + QString(25, QLatin1Char(' ')));
    EXPECT_EQ(w->LogoLS(6)->text(), QStringLiteral("4"));
    // The remaining-changes count comes from the reply and is shown as it is.
    EXPECT_EQ(w->LblHeadChanges()->text(), QStringLiteral("199"));
    EXPECT_TRUE(w->CmdRead()->isEnabled());
    // A read fills the boxes as edits, so the window will not send them until they are saved.
    EXPECT_TRUE(w->lines().headerChanged()) << "the filled boxes count as edits";

    w->CmdD2FP()->click();
    ASSERT_EQ(prompter.asked.size(), 1u);
    EXPECT_EQ(prompter.asked[0].kind, Asked::Kind::Message);
    EXPECT_EQ(prompter.asked[0].text, kSaveFirst);
    EXPECT_EQ(prompter.asked[0].icon, MsgIcon::Warning);
    EXPECT_EQ(prompter.asked[0].title, "OtherQuon");
    EXPECT_EQ(device.recording.commands(), std::vector<std::string>{"h/"}) << "nothing sent";

    // Enter in a box reads again: CmdRead is the default button.
    w->activateWindow();
    w->LogoL(3)->setFocus();
    // Return in a line edit triggers the dialog's default button, which is CmdRead.
    pressKey(w->LogoL(3), Qt::Key_Return);
    EXPECT_EQ(device.recording.commands(), (std::vector<std::string>{"h/", "h/"}));
}

TEST_F(HeaderWindow, TypedLinesAreSavedToHeaderBoxAndSentOnce) {
    auto w = open();
    typeInto(w->LogoL(1), u("Καφέ/Μπαρ"));
    replaceText(w->LogoLS(1), "2");
    typeInto(w->LogoL(3), u("Τηλ. 210 1234567"));
    EXPECT_TRUE(w->lines().headerChanged());
    // The three answers go to the save question, the send question and the final question. The
    // closing information message takes no answer.
    prompter.answer(Answer::Ok).answer(Answer::Ok).answer(Answer::Ok);
    w->save()->click();

    EXPECT_EQ(w->LogoL(1)->text(), u("Καφέ-Μπαρ")) << "a \"/\" becomes \"-\" in the box too";
    // Each Header.Box line is a 32-character text, then the size code, then CRLF. Untouched lines
    // are blank with "1".
    const std::string lines = padded("Καφέ-Μπαρ") + "2\r\n" + kBlank + "1\r\n" + padded("Τηλ. 210 1234567") + "1\r\n" +
                              kBlank + "1\r\n" + kBlank + "1\r\n" + kBlank + "1\r\n";
    EXPECT_EQ(current.read("Header.Box"), lines);
    // In the program command each line is sent as its size code and then its text, and every field
    // is followed by "/".
    const std::string fields = "2/" + padded("Καφέ-Μπαρ") + "/1/" + kBlank + "/1/" + padded("Τηλ. 210 1234567") +
                               "/1/" + kBlank + "/1/" + kBlank + "/1/" + kBlank + "/";
    // A send first reads "h/" to compare what the device holds, and only then sends "H/".
    EXPECT_EQ(device.recording.commands(), (std::vector<std::string>{"h/", "H/" + fields}));
    // The device holds it now.
    const std::string held = deviceHeader();
    EXPECT_NE(held.find(fields), std::string::npos) << held;
    // Field 16 of the reply is the remaining-changes count. It is checked again after the repeated
    // send below.
    EXPECT_EQ(replyField(held, 16), "199");

    ASSERT_EQ(prompter.asked.size(), 4u);
    // Only the third question defaults to Cancel, so pressing Enter there programs nothing.
    const struct {
        Asked::Kind kind;
        const char* text;
        const char* title;
        MsgIcon icon;
        Answer defaultButton;
    } expected[] = {
        {Asked::Kind::Question, kSaveQuestion, kSaveTitle, MsgIcon::Question, Answer::Ok},
        {Asked::Kind::Question, kSendQuestion, kSendTitle, MsgIcon::Question, Answer::Ok},
        {Asked::Kind::Question, kSureQuestion, kSendTitle, MsgIcon::Question, Answer::Cancel},
        {Asked::Kind::Message, kProgrammed, "OtherQuon", MsgIcon::Information, Answer::Ok},
    };
    for (std::size_t i = 0; i < 4; ++i) {
        EXPECT_EQ(prompter.asked[i].kind, expected[i].kind) << i;
        EXPECT_EQ(prompter.asked[i].text, expected[i].text) << i;
        EXPECT_EQ(prompter.asked[i].title, expected[i].title) << i;
        EXPECT_EQ(prompter.asked[i].icon, expected[i].icon) << i;
        EXPECT_EQ(prompter.asked[i].defaultButton, expected[i].defaultButton) << i;
    }
    EXPECT_FALSE(w->lines().headerChanged());

    // Sent again: the device already holds it, so no "H/" and no change used.
    prompter.asked.clear();
    prompter.answer(Answer::Ok).answer(Answer::Ok);
    // The send button skips the save question, because nothing is left unsaved after the save
    // above.
    w->CmdD2FP()->click();
    EXPECT_EQ(prompter.texts(), (std::vector<std::string>{kSendQuestion, kSureQuestion, kAlready}));
    EXPECT_EQ(prompter.asked.back().icon, MsgIcon::Information);
    EXPECT_EQ(device.recording.commands(), (std::vector<std::string>{"h/", "H/" + fields, "h/"}));
    EXPECT_EQ(replyField(deviceHeader(), 16), "199");

    // What Send programs is Header.Box, not the boxes: a short line there is padded.
    current.write("Header.Box", "A1\r\nB1\r\nC1\r\nD1\r\nE1\r\nshort\r\n");
    prompter.answer(Answer::Ok).answer(Answer::Ok);
    w->CmdD2FP()->click();
    EXPECT_EQ(device.recording.commands().back(), "H/" + std::string("/A1") + spaces(30) + "/" + "/B1" + spaces(30) +
                                                      "/" + "/C1" + spaces(30) + "/" + "/D1" + spaces(30) + "/" +
                                                      "/E1" + spaces(30) + "/" + "/short" + spaces(27) + "/")
        << "lines without a size code send an empty one";
}

// "H/" takes its fields between "/": a "/" typed as a size code, or left in
// Header.Box by hand, would shift every later field of the command.
TEST_F(HeaderWindow, ASlashNeverShiftsTheFieldsOfTheProgramCommand) {
    auto w = open();
    // A "/" typed as a size code must not reach the command as a field separator.
    replaceText(w->LogoLS(2), "/");
    prompter.answer(Answer::Ok).answer(Answer::Ok).answer(Answer::Ok);
    w->save()->click();
    EXPECT_EQ(w->LogoLS(2)->text(), QStringLiteral("-")) << "the box shows what is kept";
    EXPECT_EQ(current.read("Header.Box").substr(35 + 32, 1), "-");
    const std::string fields = "1/" + kBlank + "/-/" + kBlank + "/1/" + kBlank + "/1/" + kBlank + "/1/" + kBlank +
                               "/1/" + kBlank + "/";
    EXPECT_EQ(device.recording.commands().back(), "H/" + fields);

    // Written by hand: the size code and the text keep their fields.
    std::string handWritten = "A" + spaces(31) + "/\r\nB/C" + spaces(29) + "2\r\n";
    for (int n = 3; n <= 6; ++n) handWritten += kBlank + "1\r\n";
    current.write("Header.Box", handWritten);
    prompter.answer(Answer::Ok).answer(Answer::Ok);
    w->CmdD2FP()->click();
    const std::string sent = device.recording.commands().back();
    // The prefix is "H/", then for two lines the size code, "/", 32 characters of text and "/".
    // That adds up to 2 + (1+1+32+1)·2 = 72 bytes.
    EXPECT_EQ(sent.substr(0, 2 + 1 + 1 + 32 + 1 + 1 + 1 + 32 + 1), "H/-/A" + spaces(31) + "/2/B-C" + spaces(29) + "/");
    // One "/" follows "H", and each of the six lines adds two more, giving 13 in all.
    EXPECT_EQ(std::count(sent.begin(), sent.end(), '/'), 13) << sent;
}

TEST_F(HeaderWindow, CancelAtAnyQuestionProgramsNothing) {
    // The three cases cancel at the save question, at the send question and at the final question.
    // Header.Box is written only once the save question has been accepted.
    const struct {
        std::vector<Answer> answers;
        bool headerBoxWritten;
    } cases[] = {
        {{Answer::Cancel}, false},
        {{Answer::Ok, Answer::Cancel}, true},
        {{Answer::Ok, Answer::Ok, Answer::Cancel}, true},
    };
    const std::string before = deviceHeader();
    for (const auto& c : cases) {
        // A new folder for each case keeps a file written in one case from counting in the next.
        TempDir folder;
        auto w = std::make_unique<FrmHeader>(
            HeaderDeps{prompter, [this] { return &device.recording; }, "com1", folder.path()});
        w->show();
        typeInto(w->LogoL(2), u("ΟΔΟΣ/1"));
        prompter.asked.clear();
        for (Answer a : c.answers) prompter.answer(a);
        w->save()->click();
        // The prompter's answer queue is filled with exactly as many answers as the case expects
        // questions.
        EXPECT_EQ(prompter.asked.size(), c.answers.size()) << "no further box";
        EXPECT_EQ(fs::exists(folder / "Header.Box"), c.headerBoxWritten) << c.answers.size();
        if (c.headerBoxWritten) {
            EXPECT_EQ(w->LogoL(2)->text(), u("ΟΔΟΣ-1"));
            EXPECT_FALSE(w->lines().headerChanged());
        } else {
            // Cancelling the save question leaves even the "/" unreplaced, and the edit still
            // counts.
            EXPECT_EQ(w->LogoL(2)->text(), u("ΟΔΟΣ/1")) << "the first Cancel changes nothing";
            EXPECT_TRUE(w->lines().headerChanged());
        }
        // Every Cancel comes before the send's "h/", so no case talks to the device.
        EXPECT_TRUE(device.recording.commands().empty()) << "not even h/";
    }
    // The header is read back through device.box, so reading it adds nothing to recording.
    EXPECT_EQ(deviceHeader(), before);
}

TEST_F(HeaderWindow, ClosingWithEditsOffersToSave) {
    // The exit button: Cancel closes without writing.
    auto w = open();
    typeInto(w->LogoL(1), u("ΝΕΟ"));
    // Cancel at the close question closes the window, and it writes nothing.
    prompter.answer(Answer::Cancel);
    w->cmDexit()->click();
    EXPECT_FALSE(w->isVisible());
    ASSERT_EQ(prompter.asked.size(), 1u);
    EXPECT_EQ(prompter.asked[0].text, kCloseQuestion);
    // Unlike the save and send questions, the close question shows no icon.
    EXPECT_EQ(prompter.asked[0].icon, MsgIcon::None);
    EXPECT_EQ(prompter.asked[0].title, "OtherQuon");
    EXPECT_FALSE(fs::exists(current / "Header.Box"));

    // Esc, then OK: the save with its own questions, and the window closes.
    auto w2 = open();
    typeInto(w2->LogoL(1), u("ΝΕΟ"));
    prompter.asked.clear();
    // The answers are OK to close, OK to save and Cancel to send. So Header.Box is written,
    // nothing is programmed, and the window still closes.
    prompter.answer(Answer::Ok).answer(Answer::Ok).answer(Answer::Cancel);
    pressKey(w2->LogoL(1), Qt::Key_Escape);
    EXPECT_FALSE(w2->isVisible());
    EXPECT_EQ(prompter.texts(), (std::vector<std::string>{kCloseQuestion, kSaveQuestion, kSendQuestion}));
    EXPECT_EQ(current.read("Header.Box").substr(0, 35), padded("ΝΕΟ") + "1\r\n");

    // The close box asks too; without edits nothing is asked.
    auto w3 = open();
    // Changing only a size code also counts as an edit when the window closes.
    replaceText(w3->LogoLS(4), "3");
    prompter.asked.clear();
    prompter.answer(Answer::Cancel);
    // close() takes the same path as the window's close box, so it asks the same question.
    w3->close();
    EXPECT_FALSE(w3->isVisible());
    EXPECT_EQ(prompter.texts(), std::vector<std::string>{kCloseQuestion});
    // A window with no edits closes on the exit button without asking anything.
    auto w4 = open();
    prompter.asked.clear();
    w4->cmDexit()->click();
    EXPECT_FALSE(w4->isVisible());
    EXPECT_TRUE(prompter.asked.empty());
    EXPECT_TRUE(device.recording.commands().empty());
}

// A screen reader or voice control sets a box's text through its accessible
// interface (QLineEdit::setText, not a key press): the window saves what its
// boxes show, whatever put it there, and asks before closing with it unsaved.
TEST_F(HeaderWindow, TextSetThroughAccessibilityIsWhatIsSaved) {
    current.write("Header.Box", padded("ΠΑΛΙΟ") + "1\r\n" + padded("ΟΔΟΣ") + "1\r\n");
    auto w = open();
    // "ΠΑΛΙΟ" is 5 characters, and 27 spaces bring it to 32, as it was read from Header.Box.
    ASSERT_EQ(w->LogoL(1)->text(), u("ΠΑΛΙΟ") + QString(27, QLatin1Char(' ')));
    QAccessibleInterface* line1 = QAccessible::queryAccessibleInterface(w->LogoL(1));
    QAccessibleInterface* size1 = QAccessible::queryAccessibleInterface(w->LogoLS(1));
    QAccessibleInterface* line2 = QAccessible::queryAccessibleInterface(w->LogoL(2));
    ASSERT_TRUE(line1 && size1 && line2);
    line1->setText(QAccessible::Value, u("ΚΑΦΕΤΕΡΙΑ"));
    size1->setText(QAccessible::Value, QStringLiteral("2"));
    ASSERT_NE(line2->editableTextInterface(), nullptr);
    // Characters 0 to 4 are "ΟΔΟΣ". They are replaced in place, and the 28 spaces that followed
    // them stay.
    line2->editableTextInterface()->replaceText(0, 4, u("ΛΕΩΦΟΡΟΣ"));
    EXPECT_TRUE(w->lines().headerChanged());

    // The answers are OK to save and Cancel to send, so only Header.Box changes.
    prompter.answer(Answer::Ok).answer(Answer::Cancel);  // saved, not sent
    w->save()->click();
    // The first 70 bytes are the first two 35-byte lines.
    EXPECT_EQ(current.read("Header.Box").substr(0, 70),
              padded("ΚΑΦΕΤΕΡΙΑ") + "2\r\n" + padded("ΛΕΩΦΟΡΟΣ") + "1\r\n");
    EXPECT_FALSE(w->lines().headerChanged());

    // Set so and left unsaved, closing asks.
    auto w2 = open();
    QAccessible::queryAccessibleInterface(w2->LogoL(6))->setText(QAccessible::Value, u("ΤΗΛ"));
    prompter.asked.clear();
    prompter.answer(Answer::Cancel);
    w2->cmDexit()->click();
    EXPECT_EQ(prompter.texts(), std::vector<std::string>{kCloseQuestion});
}

TEST_F(HeaderWindow, AHeaderBoxThatCannotBeWrittenIsToldAndTheEditsStay) {
    current.write("Header.Box", "old\r\n");
    // The folder is locked so that Header.Box cannot be rewritten. On a system where that cannot
    // be done, the test is skipped.
    UndeletableFolder locked(current.path());
    if (!locked.ok()) GTEST_SKIP() << locked.why();
    auto w = open();
    replaceText(w->LogoL(1), "ΝΕΟ");
    // A single OK answers the save question, and the error message that follows needs no answer.
    prompter.answer(Answer::Ok);
    w->save()->click();
    ASSERT_EQ(prompter.asked.size(), 2u);
    EXPECT_EQ(prompter.asked[1].icon, MsgIcon::Error);
    EXPECT_TRUE(prompter.asked[1].text.starts_with("Το λεκτικό δεν αποθηκεύτηκε στο Header.Box: "))
        << prompter.asked[1].text;
    // A failed write leaves the old file whole and keeps the edits pending.
    EXPECT_EQ(current.read("Header.Box"), "old\r\n");
    EXPECT_TRUE(w->lines().headerChanged());
    EXPECT_TRUE(device.recording.commands().empty());

    // Leaving with a save that fails keeps the window and the edits.
    prompter.answer(Answer::Ok).answer(Answer::Ok);
    w->cmDexit()->click();
    EXPECT_TRUE(w->isVisible());
    EXPECT_EQ(w->LogoL(1)->text(), u("ΝΕΟ"));
    // Cancel at the close question then closes the window without a save.
    prompter.answer(Answer::Cancel);
    w->cmDexit()->click();
    EXPECT_FALSE(w->isVisible());
}

TEST_F(HeaderWindow, DeviceErrorsAreToldByTheComponent) {
    auto w = open();
    // The control string puts the emulated device into its busy state, so the read is refused.
    device.box.emulatedDevice("com1")->control("busy 1");
    w->CmdRead()->click();
    ASSERT_EQ(prompter.asked.size(), 1u);
    EXPECT_EQ(prompter.asked[0].icon, MsgIcon::Error);
    EXPECT_NE(prompter.asked[0].text.find("απασχολημένη"), std::string::npos) << prompter.asked[0].text;
    // A failed read leaves the count at "---" and the boxes unchanged.
    EXPECT_EQ(w->LblHeadChanges()->text(), QStringLiteral("---"));
    EXPECT_TRUE(w->CmdRead()->isEnabled());
    EXPECT_FALSE(w->lines().headerChanged());

    // A busy device at "h/" of the send: no "H/", no success.
    typeInto(w->LogoL(1), u("ΝΕΟ"));
    prompter.asked.clear();
    prompter.answer(Answer::Ok).answer(Answer::Ok).answer(Answer::Ok);
    // The device is made busy again just before the save. The save question, send question and
    // final question are all accepted, so the busy reply hits the send's "h/".
    device.box.emulatedDevice("com1")->control("busy 1");
    w->save()->click();
    // The first "h/" is the failed read above and the second is the send's check. No "H/" follows.
    EXPECT_EQ(device.recording.commands(), (std::vector<std::string>{"h/", "h/"}));
    ASSERT_EQ(prompter.asked.size(), 4u);
    EXPECT_EQ(prompter.asked[3].icon, MsgIcon::Error);
    EXPECT_NE(prompter.asked[3].text, kProgrammed);

    // A refused "H/" (a size code the device does not know) is told by the component alone.
    replaceText(w->LogoLS(2), "9");
    prompter.asked.clear();
    prompter.answer(Answer::Ok).answer(Answer::Ok).answer(Answer::Ok);
    w->save()->click();
    ASSERT_EQ(prompter.asked.size(), 4u);
    EXPECT_EQ(prompter.asked[3].icon, MsgIcon::Error);
    EXPECT_NE(prompter.asked[3].text.find("μέγεθος"), std::string::npos) << prompter.asked[3].text;
    EXPECT_EQ(current.read("Header.Box").substr(35, 35), kBlank + "9\r\n") << "stored as typed";
}

// A device whose "h/" answers as given; everything else goes to the real one.
class HeaderReplyBox final : public ForwardingBox {
public:
    HeaderReplyBox(IBox& real, std::string reply) : ForwardingBox(real), reply_(std::move(reply)) {}
    void SendCommand_(const std::string& port, const std::string& command, std::int16_t& err, std::string& reply,
                      bool suppress, const std::string& unused) override {
        // Every command other than the read is handled by the emulated device.
        if (command != "h/") return ForwardingBox::SendCommand_(port, command, err, reply, suppress, unused);
        // A zero error code makes the canned reply count as a successful read.
        err = 0;
        reply = reply_;
    }

private:
    std::string reply_;
};

TEST_F(HeaderWindow, AReplyWithoutSizeCodesOrWithoutItsLines) {
    // Empty size codes become "0".
    HeaderReplyBox noSizes(device.box, "h/0/OK//a/2/b//c/1/d//e//f/3/17/");
    auto w = open([&] { return &noSizes; });
    w->CmdRead()->click();
    const char* sizes[] = {"0", "2", "0", "1", "0", "0"};
    for (int n = 1; n <= 6; ++n) EXPECT_EQ(w->LogoLS(n)->text(), QString::fromLatin1(sizes[n - 1])) << n;
    // The text is taken as the reply gives it, with no padding to 32.
    EXPECT_EQ(w->LogoL(2)->text(), QStringLiteral("b"));
    EXPECT_EQ(w->LblHeadChanges()->text(), QStringLiteral("17"));

    // Fewer than 17 fields: the boxes stay as they are, and it is told.
    HeaderReplyBox shortReply(device.box, "h/0/OK/1/a/1/b/");
    auto w2 = open([&] { return &shortReply; });
    w2->CmdRead()->click();
    ASSERT_EQ(prompter.asked.size(), 1u);
    EXPECT_EQ(prompter.asked[0].icon, MsgIcon::Error);
    EXPECT_EQ(w2->LogoL(1)->text(), QString());
    // A rejected reply leaves the design value in place.
    EXPECT_EQ(w2->LogoLS(1)->text(), QStringLiteral("1"));
    EXPECT_EQ(w2->LblHeadChanges()->text(), QStringLiteral("---"));
    EXPECT_FALSE(w2->lines().headerChanged());
}

TEST_F(HeaderWindow, WithoutTheComponentNothingIsSentAndItIsTold) {
    current.write("Header.Box", "A1\r\nB1\r\nC1\r\nD1\r\nE1\r\nF1\r\n");
    // A provider that returns null stands for the component being unavailable.
    auto w = open([] { return static_cast<IBox*>(nullptr); });
    w->CmdRead()->click();
    // Two answers get the send question and the final question past, and the send then fails like
    // the read did.
    prompter.answer(Answer::Ok).answer(Answer::Ok);
    w->CmdD2FP()->click();
    // The four messages are the read's error, the two questions and the send's error.
    ASSERT_EQ(prompter.asked.size(), 4u);
    EXPECT_EQ(prompter.asked[0].text, "Λάθος / ασύμβατη έκδοση Quondll_webUpdate.dll");
    EXPECT_EQ(prompter.asked[3].text, "Λάθος / ασύμβατη έκδοση Quondll_webUpdate.dll");
}

TEST_F(HeaderWindow, TheTaskShowsTheWindowModallyAndEndsWhenItCloses) {
    SystemClock clock;
    PosixProcessRunner runner;
    // The context gives the window the same prompter, the recording box, a real clock and process
    // runner, the test folder as both of its folders, and the port "com1".
    tool::ToolContext context{
        prompter, [this] { return &device.recording; }, clock, runner, current.path(), current.path(), "com1", ""};
    bool shown = false;
    // The callback runs while the window is shown modally. The exit click, with no edits, closes
    // it without a question, so runFrmHeader can return.
    whenModal<FrmHeader>([&](FrmHeader& w) {
        shown = true;
        EXPECT_EQ(w.heading()->text(), u("Προγραμματισμός Λεκτικού"));
        w.cmDexit()->click();
    });
    // This returns only after the modal window has closed, which is why shown is already set here.
    tool::runFrmHeader(context);
    EXPECT_TRUE(shown);
}

}  // namespace
}  // namespace quon::testing
