// docdesk's editing without its window: Greek typed in Unicode and kept in
// Windows-1253, characters and lengths that do not fit refused with a
// message, adding, deleting, saving and the question on closing.

#include "docdesk/doc_type_editor.h"

#include <gtest/gtest.h>

#include "common/codec.h"
#include "docdesk/doc_type_file.h"
#include "driver/engine/document_types.h"
#include "support/scripted_prompter.h"
#include "support/temp_dir.h"

namespace quon::docdesk {
namespace {

using quon::testing::ScriptedPrompter;
using quon::testing::TempDir;

class DocTypeEditorTest : public ::testing::Test {
protected:
    // Reads record n through the engine's own loader, so the tests check what the engine sees
    // rather than the editor's copy.
    DocumentType stored(int n) {
        DocumentTypes engine(dir.path());
        EXPECT_TRUE(engine.LoadDocType(n));
        return engine.current();
    }
    TempDir dir;
    ScriptedPrompter prompter;
    // Declared after dir and prompter, which it takes, so both exist when the editor is built.
    DocTypeEditor editor{prompter, dir.path()};
};

TEST_F(DocTypeEditorTest, GreekIsTypedInUnicodeAndStoredInWindows1253) {
    editor.load();
    ASSERT_EQ(editor.count(), 0);
    // add returns the new type's index, 0 in an empty editor, while listLine numbers the types
    // from 1.
    const int n = editor.add();
    EXPECT_TRUE(editor.edit(n, DocTypeField::KeyText, "Τιμολόγιο"));
    EXPECT_TRUE(editor.edit(n, DocTypeField::ReplacementText, "ΤΙΜΟΛΟΓΙΟ ΠΩΛΗΣΗΣ"));
    EXPECT_TRUE(editor.edit(n, DocTypeField::CopyCount, "2"));
    EXPECT_EQ(editor.shown(n, DocTypeField::KeyText), "Τιμολόγιο");
    EXPECT_EQ(editor.listLine(n), "1. Τιμολόγιο");
    ASSERT_TRUE(editor.save());
    EXPECT_FALSE(editor.changed());

    const std::string bytes = dir.read(kDocumentsFileName);
    // The file starts with the key text in single-byte form followed by a zero byte.
    EXPECT_EQ(bytes.substr(0, 10), std::string("\xD4\xE9\xEC\xEF\xEB\xFC\xE3\xE9\xEF\0", 10));
    EXPECT_EQ(stored(1).replacementText, utf8ToWin1253("ΤΙΜΟΛΟΓΙΟ ΠΩΛΗΣΗΣ"));
    EXPECT_EQ(stored(1).copies(), 2);
    // The reprint flag was never edited, so false here is the value a new type starts with.
    EXPECT_EQ(stored(1).reprint(), false);

    // Loaded again, the boxes show the same Unicode.
    DocTypeEditor reopened(prompter, dir.path());
    reopened.load();
    ASSERT_EQ(reopened.count(), 1);
    EXPECT_EQ(reopened.shown(0, DocTypeField::ReplacementText), "ΤΙΜΟΛΟΓΙΟ ΠΩΛΗΣΗΣ");
}

TEST_F(DocTypeEditorTest, RefusesWhatDoesNotFitAndKeepsTheStoredValue) {
    struct Case {
        DocTypeField field;
        std::string typed;
        const char* told;  // a piece of the message
    };
    // Characters outside Windows-1253 are refused with the offending character named in the
    // message. The key text holds up to 51 characters and copy text 3 up to 251. The copy count
    // and reprint flag take a single digit.
    const std::vector<Case> cases{
        {DocTypeField::KeyText, "Счёт", "«С»"},
        {DocTypeField::CopyMarker, "mark 中", "«中»"},
        {DocTypeField::KeyText, std::string(52, 'K'), "έως 51"},
        {DocTypeField::CopyText3, std::string(252, 'c'), "έως 251"},
        {DocTypeField::CopyCount, "a", "ψηφίο"},
        {DocTypeField::ReprintFlag, "10", "ψηφίο"},
    };
    editor.load();
    const int n = editor.add();
    ASSERT_TRUE(editor.edit(n, DocTypeField::KeyText, "Δελτίο"));
    for (const Case& c : cases) {
        const std::string before = editor.shown(n, c.field);
        const std::size_t told = prompter.shown().size();
        // Each refusal returns false, leaves the shown value as it was, and adds exactly one
        // message.
        EXPECT_FALSE(editor.edit(n, c.field, c.typed)) << c.typed;
        EXPECT_EQ(editor.shown(n, c.field), before) << c.typed;
        ASSERT_EQ(prompter.shown().size(), told + 1) << c.typed;
        EXPECT_NE(prompter.shown().back().text.find(c.told), std::string::npos) << prompter.shown().back().text;
    }
    // The widths themselves are taken, and an empty box while typing.
    EXPECT_TRUE(editor.edit(n, DocTypeField::KeyText, std::string(51, 'K')));
    EXPECT_TRUE(editor.edit(n, DocTypeField::CopyText3, std::string(251, 'c')));
    EXPECT_TRUE(editor.edit(n, DocTypeField::CopyCount, ""));

    // Saving refuses the empty copy count and writes nothing.
    EXPECT_FALSE(editor.save());
    EXPECT_NE(prompter.shown().back().text.find("Τύπος 1: «Αριθμός αντιγράφων»"), std::string::npos)
        << prompter.shown().back().text;
    EXPECT_FALSE(std::filesystem::exists(dir / kDocumentsFileName));
    EXPECT_TRUE(editor.changed());
}

TEST_F(DocTypeEditorTest, AddsDeletesAndAsksBeforeLosingEdits) {
    // The starting file holds three types, TYPE1 to TYPE3, each with a copy count of 1 and both
    // flags '0'.
    ASSERT_TRUE(writeDocTypeFile(dir / kDocumentsFileName, [] {
                    std::vector<DocumentType> types(3);
                    for (std::size_t i = 0; i < types.size(); ++i) {
                        types[i].keyText = "TYPE" + std::to_string(i + 1);
                        types[i].copyCount = "1";
                        types[i].reprintFlag = types[i].thirdFlag = '0';
                    }
                    return types;
                }())
                    .ok());
    const std::string original = dir.read(kDocumentsFileName);
    editor.load();
    ASSERT_EQ(editor.count(), 3);
    // With nothing edited, close returns true without asking.
    EXPECT_TRUE(editor.close()) << "nothing edited: no question";
    EXPECT_TRUE(prompter.shown().empty());

    // Removing index 1 moves TYPE3 to index 1, listed as "2. TYPE3".
    editor.remove(1);
    ASSERT_EQ(editor.count(), 2);
    EXPECT_EQ(editor.listLine(1), "2. TYPE3");
    // Closing without saving: the file stays as it was.
    prompter.answer(Answer::Cancel);
    EXPECT_TRUE(editor.close());
    EXPECT_EQ(prompter.shown().back().text,
              "Έχετε κάνει αλλαγές στους τύπους παραστατικών !\r\nΘέλετε να αποθηκευτούν ?");
    EXPECT_EQ(dir.read(kDocumentsFileName), original);

    // A new type without its key text cannot be saved: the window stays.
    editor.add();
    // Ok asks to save, but the new type without key text fails the check, so close returns false.
    prompter.answer(Answer::Ok);
    EXPECT_FALSE(editor.close());
    EXPECT_EQ(dir.read(kDocumentsFileName), original);

    ASSERT_TRUE(editor.edit(2, DocTypeField::KeyText, "ΝΕΟ"));
    prompter.answer(Answer::Ok);
    EXPECT_TRUE(editor.close());
    DocumentTypes engine(dir.path());
    int count = 0;
    ASSERT_TRUE(engine.CountDocTypes(count));
    EXPECT_EQ(count, 3);
    // After counting, the engine's current type is the new one, the last of the three.
    EXPECT_EQ(engine.current().keyText, utf8ToWin1253("ΝΕΟ"));
    ASSERT_TRUE(engine.LoadDocType(2));
    EXPECT_EQ(engine.current().keyText, "TYPE3");
}

TEST_F(DocTypeEditorTest, TellsWhatTheEngineWouldNotRead) {
    DocumentType t;
    t.keyText = "A";
    t.copyCount = "0";
    t.reprintFlag = t.thirdFlag = '0';
    const std::string record = *docTypeRecord(t);
    // The file is one record, a run of zero bytes, then the same record again. The editor loads
    // one type and shows one message mentioning 1.
    dir.write(kDocumentsFileName, record + std::string(2313, '\0') + record);
    editor.load();
    EXPECT_EQ(editor.count(), 1);
    ASSERT_EQ(prompter.shown().size(), 1u);
    EXPECT_NE(prompter.shown()[0].text.find(" 1 "), std::string::npos) << prompter.shown()[0].text;

    // 999 filled records and no end: the engine reads none of them.
    std::string full;
    // With kMaxDocTypeRecords filled records and no end, the editor loads all 999 and warns, while
    // the engine counts none.
    for (int n = 0; n < kMaxDocTypeRecords; ++n) full += record;
    dir.write(kDocumentsFileName, full);
    editor.load();
    EXPECT_EQ(editor.count(), 999);
    ASSERT_EQ(prompter.shown().size(), 2u);
    EXPECT_NE(prompter.shown()[1].text.find("999"), std::string::npos) << prompter.shown()[1].text;
    DocumentTypes engine(dir.path());
    int count = -1;
    ASSERT_TRUE(engine.CountDocTypes(count));
    EXPECT_EQ(count, 0);
    // One deleted, the file is saved with its end and read again.
    editor.remove(0);
    ASSERT_TRUE(editor.save());
    ASSERT_TRUE(engine.CountDocTypes(count));
    EXPECT_EQ(count, 998);
}

}  // namespace
}  // namespace quon::docdesk
