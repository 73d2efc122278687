// The docdesk window on the offscreen platform, driven as a user drives it:
// a type chosen in the list, Greek typed into its boxes key by key, a
// character the code page lacks refused, a type added and one deleted, Save
// pressed, and the question when the window closes with unsaved edits. What
// was saved is read back with the signing engine's reader.

#include "docdesk/frm_docdesk.h"

#include <gtest/gtest.h>

#include <QAccessible>
#include <QAccessibleEditableTextInterface>
#include <QTest>

#include "common/codec.h"
#include "docdesk/doc_type_file.h"
#include "driver/engine/document_types.h"
#include "support/qt_app.h"
#include "support/scripted_prompter.h"
#include "support/temp_dir.h"

namespace quon::docdesk {
namespace {

using quon::testing::ScriptedPrompter;
using quon::testing::TempDir;

QString u(const char* utf8) { return QString::fromUtf8(utf8); }

DocumentType typeNamed(const char* keyUtf8) {
    DocumentType t;
    t.keyText = utf8ToWin1253(keyUtf8);
    t.copyCount = "1";
    t.reprintFlag = t.thirdFlag = '0';
    t.replacementText = t.keyText;
    return t;
}

// Keys as a keyboard sends them, one press and release a character: with a
// Greek layout a letter's key code is its capital's Unicode number, the typed
// text the letter itself.
void typeKeys(QWidget* box, const QString& text) {
    for (QChar c : text) {
        const auto key = static_cast<Qt::Key>(c.toUpper().unicode());
        QTest::sendKeyEvent(QTest::Press, box, key, QString(c), Qt::NoModifier);
        QTest::sendKeyEvent(QTest::Release, box, key, QString(c), Qt::NoModifier);
    }
}

class DocDeskWindow : public ::testing::Test {
protected:
    DocDeskWindow() {
        quon::testing::qtApp();
        EXPECT_TRUE(writeDocTypeFile(dir / kDocumentsFileName, {typeNamed("ΑΠΟΔΕΙΞΗ"), typeNamed("ΤΙΜΟΛΟΓΙΟ")}).ok());
    }
    std::unique_ptr<FrmDocDesk> open() {
        auto window = std::make_unique<FrmDocDesk>(prompter, dir.path());
        window->show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(window.get()));
        window->activateWindow();
        return window;
    }
    template <class W>
    static W* child(QWidget* window, const char* name) {
        auto* found = window->findChild<W*>(QString::fromLatin1(name));
        EXPECT_NE(found, nullptr) << name;
        return found;
    }
    // Into the box as a click puts the user, everything in it selected, then the keys.
    static void retype(QLineEdit* box, const QString& typed) {
        QTest::mouseClick(box, Qt::LeftButton);
        QTest::keyClick(box, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClick(box, Qt::Key_Delete);
        typeKeys(box, typed);
    }
    DocumentType stored(int n) {
        DocumentTypes engine(dir.path());
        EXPECT_TRUE(engine.LoadDocType(n)) << n;
        return engine.current();
    }

    TempDir dir;
    ScriptedPrompter prompter;
};

TEST_F(DocDeskWindow, TypesGreekIntoTheChosenTypeAndSaves) {
    auto window = open();
    auto* list = child<QListWidget>(window.get(), "typeList");
    ASSERT_EQ(list->count(), 2);
    EXPECT_EQ(list->item(1)->text(), u("2. ΤΙΜΟΛΟΓΙΟ"));
    EXPECT_EQ(window->windowTitle(), u("Διαχείρηση κ' Παράμετροι Παραστατικών"));

    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(list->item(1)).center());
    ASSERT_EQ(list->currentRow(), 1);
    auto* replacement = child<QLineEdit>(window.get(), "replacementText");
    EXPECT_EQ(replacement->text(), u("ΤΙΜΟΛΟΓΙΟ"));

    retype(replacement, u("ΤΙΜΟΛΟΓΙΟ ΠΩΛΗΣΗΣ"));
    retype(child<QLineEdit>(window.get(), "copyText2"), u("αντίγραφο πελάτη"));
    retype(child<QLineEdit>(window.get(), "copyCount"), u("2"));
    // A key text typed in Greek changes the list's line with it.
    retype(child<QLineEdit>(window.get(), "keyText"), u("Τιμολόγιο"));
    EXPECT_EQ(list->item(1)->text(), u("2. Τιμολόγιο"));
    EXPECT_TRUE(window->editor().changed());
    EXPECT_TRUE(prompter.shown().empty());

    QTest::mouseClick(child<QPushButton>(window.get(), "save"), Qt::LeftButton);
    ASSERT_FALSE(prompter.shown().empty());
    EXPECT_EQ(prompter.shown().back().text, "Οι τύποι παραστατικών αποθηκεύτηκαν.");
    EXPECT_FALSE(window->editor().changed());

    const DocumentType saved = stored(2);
    EXPECT_EQ(saved.keyText, "\xD4\xE9\xEC\xEF\xEB\xFC\xE3\xE9\xEF");  // Τιμολόγιο in Windows-1253
    EXPECT_EQ(saved.replacementText, utf8ToWin1253("ΤΙΜΟΛΟΓΙΟ ΠΩΛΗΣΗΣ"));
    EXPECT_EQ(saved.copyTexts[1], utf8ToWin1253("αντίγραφο πελάτη"));
    EXPECT_EQ(saved.copies(), 2);
    EXPECT_EQ(stored(1), typeNamed("ΑΠΟΔΕΙΞΗ"));
}

// A screen reader or voice control sets a box's text through its accessible
// interface (QLineEdit::setText, not a key press): what the box shows is what
// is saved, and what the field cannot hold is refused as when typed.
TEST_F(DocDeskWindow, TextSetThroughAccessibilityIsWhatIsSaved) {
    auto window = open();
    auto* list = child<QListWidget>(window.get(), "typeList");
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(list->item(1)).center());
    ASSERT_EQ(list->currentRow(), 1);
    QAccessibleInterface* replacement =
        QAccessible::queryAccessibleInterface(child<QLineEdit>(window.get(), "replacementText"));
    QAccessibleInterface* key = QAccessible::queryAccessibleInterface(child<QLineEdit>(window.get(), "keyText"));
    QAccessibleInterface* copies = QAccessible::queryAccessibleInterface(child<QLineEdit>(window.get(), "copyCount"));
    ASSERT_TRUE(replacement && key && copies);
    replacement->setText(QAccessible::Value, u("ΤΙΜΟΛΟΓΙΟ ΠΩΛΗΣΗΣ"));
    ASSERT_NE(key->editableTextInterface(), nullptr);
    key->editableTextInterface()->replaceText(0, 9, u("Τιμολόγιο"));
    EXPECT_EQ(list->item(1)->text(), u("2. Τιμολόγιο"));
    copies->setText(QAccessible::Value, u("3"));
    EXPECT_TRUE(window->editor().changed());
    EXPECT_TRUE(prompter.shown().empty());

    QTest::mouseClick(child<QPushButton>(window.get(), "save"), Qt::LeftButton);
    const DocumentType saved = stored(2);
    EXPECT_EQ(saved.keyText, utf8ToWin1253("Τιμολόγιο"));
    EXPECT_EQ(saved.replacementText, utf8ToWin1253("ΤΙΜΟΛΟΓΙΟ ΠΩΛΗΣΗΣ"));
    EXPECT_EQ(saved.copies(), 3);

    // A flag that is not one digit is refused, and the box shows what is kept.
    const std::size_t told = prompter.shown().size();
    auto* reprint = child<QLineEdit>(window.get(), "reprintFlag");
    QAccessible::queryAccessibleInterface(reprint)->setText(QAccessible::Value, u("x"));
    EXPECT_EQ(reprint->text(), u("0"));
    EXPECT_EQ(prompter.shown().size(), told + 1) << "told why";
    EXPECT_FALSE(window->editor().changed());
}

TEST_F(DocDeskWindow, RefusesWhatTheFieldCannotHold) {
    auto window = open();
    auto* key = child<QLineEdit>(window.get(), "keyText");
    ASSERT_EQ(key->text(), u("ΑΠΟΔΕΙΞΗ"));
    QTest::mouseClick(key, Qt::LeftButton);
    QTest::keyClick(key, Qt::Key_End);
    typeKeys(key, u("Ж"));
    EXPECT_EQ(key->text(), u("ΑΠΟΔΕΙΞΗ"));
    ASSERT_EQ(prompter.shown().size(), 1u);
    EXPECT_NE(prompter.shown()[0].text.find("«Ж»"), std::string::npos) << prompter.shown()[0].text;

    // One character past the field's 51.
    retype(key, QString(51, QLatin1Char('K')));
    EXPECT_EQ(key->text().size(), 51);
    typeKeys(key, u("Λ"));
    EXPECT_EQ(key->text(), QString(51, QLatin1Char('K')));
    ASSERT_EQ(prompter.shown().size(), 2u);
    EXPECT_NE(prompter.shown()[1].text.find("έως 51"), std::string::npos) << prompter.shown()[1].text;

    auto* copies = child<QLineEdit>(window.get(), "copyCount");
    retype(copies, u("x"));
    EXPECT_EQ(copies->text(), QString());
    EXPECT_NE(prompter.shown().back().text.find("ψηφίο"), std::string::npos);
}

TEST_F(DocDeskWindow, AddsDeletesAndAsksOnClosing) {
    auto window = open();
    auto* list = child<QListWidget>(window.get(), "typeList");
    QTest::mouseClick(child<QPushButton>(window.get(), "addType"), Qt::LeftButton);
    ASSERT_EQ(list->count(), 3);
    EXPECT_EQ(list->currentRow(), 2);
    auto* key = child<QLineEdit>(window.get(), "keyText");
    EXPECT_TRUE(key->hasFocus());
    typeKeys(key, u("ΔΕΛΤΙΟ ΑΠΟΣΤΟΛΗΣ"));
    retype(child<QLineEdit>(window.get(), "reprintFlag"), u("1"));

    list->setCurrentRow(0);
    QTest::mouseClick(child<QPushButton>(window.get(), "deleteType"), Qt::LeftButton);
    ASSERT_EQ(list->count(), 2);
    EXPECT_EQ(list->item(1)->text(), u("2. ΔΕΛΤΙΟ ΑΠΟΣΤΟΛΗΣ"));

    // Esc with unsaved edits: the question; OK saves and closes.
    prompter.answer(Answer::Ok);
    QTest::keyClick(window.get(), Qt::Key_Escape);
    EXPECT_FALSE(window->isVisible());
    ASSERT_GE(prompter.shown().size(), 1u);
    EXPECT_EQ(prompter.shown()[0].text, "Έχετε κάνει αλλαγές στους τύπους παραστατικών !\r\nΘέλετε να αποθηκευτούν ?");

    DocumentTypes engine(dir.path());
    int count = 0;
    ASSERT_TRUE(engine.CountDocTypes(count));
    ASSERT_EQ(count, 2);
    EXPECT_EQ(engine.current().keyText, utf8ToWin1253("ΔΕΛΤΙΟ ΑΠΟΣΤΟΛΗΣ"));
    EXPECT_EQ(engine.current().reprint(), true);
    EXPECT_EQ(engine.current().copies(), 0);
    EXPECT_EQ(stored(1), typeNamed("ΤΙΜΟΛΟΓΙΟ"));
}

TEST_F(DocDeskWindow, ClosingWithoutSavingLeavesTheFile) {
    const std::string before = dir.read(kDocumentsFileName);
    auto window = open();
    retype(child<QLineEdit>(window.get(), "copyMarker"), u("@ΑΝΤΙΓΡΑΦΟ@"));
    prompter.answer(Answer::Cancel);
    QTest::mouseClick(child<QPushButton>(window.get(), "cmDexit"), Qt::LeftButton);
    EXPECT_FALSE(window->isVisible());
    EXPECT_EQ(dir.read(kDocumentsFileName), before);
    EXPECT_FALSE(prompter.unansweredAsked());
}

}  // namespace
}  // namespace quon::docdesk
