// Documents.Dat as docdesk writes it: every field read back by the signing
// engine's reader and recognised by it, one record against bytes laid out by
// hand, the values that do not fit refused, and the reading of odd files.

#include "docdesk/doc_type_file.h"

#include <gtest/gtest.h>

#include "common/codec.h"
#include "driver/engine/document_types.h"
#include "support/temp_dir.h"

namespace quon::docdesk {
namespace {

using quon::testing::TempDir;

std::string w(const char* utf8) { return utf8ToWin1253(utf8); }

// A type whose every field holds its own text, Greek included; `tag` tells types apart.
DocumentType fullType(const std::string& tag) {
    DocumentType t;
    t.keyText = w("ΤΙΜΟΛΟΓΙΟ ") + tag;
    t.copyCount = "3";
    t.reprintFlag = '1';
    t.thirdFlag = '7';
    for (std::size_t k = 0; k < t.copyTexts.size(); ++k) t.copyTexts[k] = w("ΑΝΤΙΓΡΑΦΟ ") + std::to_string(k + 1) + tag;
    t.secondKeyText = w("ΠΕΛΑΤΗΣ ") + tag;
    t.thirdKeyText = "VAT " + tag;
    t.replacementText = w("ΤΙΜΟΛΟΓΙΟ ΠΩΛΗΣΗΣ ") + tag;
    t.copyMarker = "$COPY$" + tag;
    return t;
}

// The longest texts every field holds.
DocumentType fullWidthType() {
    DocumentType t = fullType("");
    t.keyText = std::string(51, '\xC1');  // Α
    for (auto& copy : t.copyTexts) copy = std::string(251, 'c');
    t.secondKeyText = std::string(251, '2');
    t.thirdKeyText = std::string(251, '3');
    t.replacementText = std::string(251, '\xD9');  // Ω
    t.copyMarker = std::string(251, 'm');
    return t;
}

TEST(DocTypeFile, EveryFieldReadsBackThroughTheEngine) {
    TempDir dir;
    const std::vector<DocumentType> written{fullType("A"), fullWidthType(), fullType("C")};
    ASSERT_TRUE(writeDocTypeFile(dir / kDocumentsFileName, written).ok());

    DocumentTypes engine(dir.path());
    int count = -1;
    ASSERT_TRUE(engine.CountDocTypes(count));
    ASSERT_EQ(count, 3);
    for (int n = 1; n <= count; ++n) {
        ASSERT_TRUE(engine.LoadDocType(n)) << n;
        EXPECT_EQ(engine.current(), written[static_cast<std::size_t>(n - 1)]) << "type " << n;
    }
    EXPECT_FALSE(engine.LoadDocType(4)) << "the list ends with an empty record";
    EXPECT_EQ(engine.current().copies(), std::nullopt);

    // What the engine makes of the first type's values.
    ASSERT_TRUE(engine.LoadDocType(1));
    EXPECT_EQ(engine.current().copies(), 3);
    EXPECT_EQ(engine.current().reprint(), true);
    EXPECT_TRUE(engine.current().third());

    // Recognition finds each type by its three texts, before signing and in the copy step.
    const std::string document = "HEAD " + written[2].keyText + " / " + written[2].secondKeyText + " / " +
                                 written[2].thirdKeyText + " END";
    EXPECT_EQ(engine.RecognizeType(document, KeyChoice::KeyText, false), 3);
    EXPECT_EQ(engine.current(), written[2]);
    const std::string printed = written[0].replacementText + written[0].secondKeyText + written[0].thirdKeyText;
    EXPECT_EQ(engine.RecognizeType(printed, KeyChoice::ReplacementText, false), 1);

    auto again = readDocTypeFile(dir / kDocumentsFileName);
    ASSERT_TRUE(again.ok()) << again.error();
    EXPECT_EQ(again->types, written);
    EXPECT_EQ(again->unreadRecords, 0);
}

TEST(DocTypeFile, RecordBytesLieWhereTheFormatPutsThem) {
    DocumentType t;
    t.keyText = "KEY";
    t.copyCount = "2";
    t.reprintFlag = '0';
    t.thirdFlag = '1';
    t.copyTexts = {"c1", "c2", "c3", "c4", "c5"};
    t.secondKeyText = "second";
    t.thirdKeyText = "third";
    t.replacementText = w("ΑΠΟΔΕΙΞΗ");
    t.copyMarker = "@@";

    std::string expected(2313, '\0');
    expected.replace(0, 3, "KEY");
    expected[51] = '2';
    expected[52] = '0';
    expected[53] = '1';
    expected.replace(54, 2, "c1");
    expected.replace(305, 2, "c2");
    expected.replace(556, 2, "c3");
    expected.replace(807, 2, "c4");
    expected.replace(1058, 2, "c5");
    expected.replace(1309, 6, "second");
    expected.replace(1560, 5, "third");
    expected.replace(1811, 8, "\xC1\xD0\xCF\xC4\xC5\xC9\xCE\xC7");  // ΑΠΟΔΕΙΞΗ in Windows-1253
    expected.replace(2062, 2, "@@");

    auto record = docTypeRecord(t);
    ASSERT_TRUE(record.ok()) << record.error();
    EXPECT_EQ(record->size(), 2313u);
    EXPECT_EQ(*record, expected);

    // The file: the record, then the empty record that ends the list.
    TempDir dir;
    ASSERT_TRUE(writeDocTypeFile(dir / kDocumentsFileName, {t}).ok());
    EXPECT_EQ(dir.read(kDocumentsFileName), expected + std::string(2313, '\0'));

    // No types: the end record alone.
    ASSERT_TRUE(writeDocTypeFile(dir / kDocumentsFileName, {}).ok());
    EXPECT_EQ(dir.read(kDocumentsFileName), std::string(2313, '\0'));
}

TEST(DocTypeFile, ValuesThatDoNotFitAreRefusedAndTheFileKept) {
    struct Case {
        const char* what;
        std::function<void(DocumentType&)> spoil;
        const char* field;  // the name the message starts with
    };
    const std::vector<Case> cases{
        {"key text of 52", [](DocumentType& t) { t.keyText = std::string(52, 'k'); }, "Κείμενο αναγνώρισης"},
        {"empty key text", [](DocumentType& t) { t.keyText.clear(); }, "Κείμενο αναγνώρισης"},
        {"copy text of 252", [](DocumentType& t) { t.copyTexts[4] = std::string(252, 'c'); }, "Κείμενο αντιγράφου 5"},
        {"marker of 252", [](DocumentType& t) { t.copyMarker = std::string(252, 'm'); }, "Σημάδι αντιγράφου"},
        {"replacement of 300", [](DocumentType& t) { t.replacementText = std::string(300, 'r'); },
         "Κείμενο αντικατάστασης"},
        {"two-digit copy count", [](DocumentType& t) { t.copyCount = "12"; }, "Αριθμός αντιγράφων"},
        {"letter copy count", [](DocumentType& t) { t.copyCount = "x"; }, "Αριθμός αντιγράφων"},
        {"empty copy count", [](DocumentType& t) { t.copyCount.clear(); }, "Αριθμός αντιγράφων"},
        {"letter reprint flag", [](DocumentType& t) { t.reprintFlag = 'Y'; }, "Αντίγραφα με επανεκτύπωση"},
        {"zero third flag", [](DocumentType& t) { t.thirdFlag = '\0'; }, "Τρίτη ένδειξη"},
        {"zero byte in a text", [](DocumentType& t) { t.secondKeyText = std::string("a\0b", 3); },
         "Δεύτερο κείμενο αναγνώρισης"},
    };
    TempDir dir;
    const auto file = dir / kDocumentsFileName;
    ASSERT_TRUE(writeDocTypeFile(file, {fullType("old")}).ok());
    const std::string before = dir.read(kDocumentsFileName);
    for (const Case& c : cases) {
        DocumentType t = fullType("B");
        c.spoil(t);
        auto refused = writeDocTypeFile(file, {fullType("A"), t});
        ASSERT_FALSE(refused.ok()) << c.what;
        EXPECT_EQ(refused.error().rfind(std::string("Τύπος 2: «") + c.field, 0), 0u)
            << c.what << ": " << refused.error();
        EXPECT_EQ(dir.read(kDocumentsFileName), before) << c.what;
    }

    // The file holds 999 records, one of them the end of the list.
    std::vector<DocumentType> many(999, fullType("M"));
    auto tooMany = writeDocTypeFile(file, many);
    ASSERT_FALSE(tooMany.ok());
    EXPECT_NE(tooMany.error().find("998"), std::string::npos) << tooMany.error();
    many.pop_back();
    ASSERT_TRUE(writeDocTypeFile(file, many).ok());
    DocumentTypes engine(dir.path());
    int count = 0;
    ASSERT_TRUE(engine.CountDocTypes(count));
    EXPECT_EQ(count, 998);
}

TEST(DocTypeFile, ReadsWhatTheEngineReads) {
    TempDir dir;
    const auto file = dir / kDocumentsFileName;
    // No file: no types, and nothing made.
    auto none = readDocTypeFile(file);
    ASSERT_TRUE(none.ok());
    EXPECT_TRUE(none->types.empty());
    EXPECT_FALSE(std::filesystem::exists(file));

    // Records past the first empty one are counted, not taken; a last record
    // cut short reads zero-padded.
    const std::string a = *docTypeRecord(fullType("A"));
    const std::string b = *docTypeRecord(fullType("B"));
    dir.write(kDocumentsFileName, a + std::string(2313, '\0') + b + b.substr(0, 100));
    auto list = readDocTypeFile(file);
    ASSERT_TRUE(list.ok());
    ASSERT_EQ(list->types.size(), 1u);
    EXPECT_EQ(list->types[0], fullType("A"));
    EXPECT_EQ(list->unreadRecords, 2);

    dir.write(kDocumentsFileName, a + b.substr(0, 60));
    list = readDocTypeFile(file);
    ASSERT_TRUE(list.ok());
    ASSERT_EQ(list->types.size(), 2u);
    DocumentTypes engine(dir.path());
    ASSERT_TRUE(engine.LoadDocType(2));
    EXPECT_EQ(list->types[1], engine.current());
}

}  // namespace
}  // namespace quon::docdesk
