// Documents.Dat: reading its records, recognising a document's type and
// putting the type's replacement text in place.

#include "driver/engine/document_types.h"

#include <gtest/gtest.h>

#include "common/codec.h"
#include "driver/greek/greek437g.h"
#include "support/temp_dir.h"

namespace quon {
namespace {

using testing::TempDir;

// Texts of the system are Windows-1253 bytes.
std::string w(const char* utf8) { return utf8ToWin1253(utf8); }

struct TypeSpec {
    std::string key;
    std::string replacement;
    std::string second;
    std::string third;
    std::string copies = "2";
    char reprint = '0';
    std::array<std::string, 5> copyTexts{};
    std::string marker;
};

void put(std::string& record, std::size_t offset, std::size_t width, const std::string& text) {
    record.replace(offset, std::min(width, text.size()), text.substr(0, width));
}

// A record as the document-type program writes it: texts end at a zero byte.
std::string record(const TypeSpec& t) {
    std::string r(kDocTypeRecordSize, '\0');
    put(r, 0, 51, t.key);
    put(r, 51, 1, t.copies);
    r[52] = t.reprint;
    r[53] = '1';
    for (std::size_t k = 0; k < 5; ++k) put(r, 54 + 251 * k, 251, t.copyTexts[k]);
    put(r, 1309, 251, t.second);
    put(r, 1560, 251, t.third);
    put(r, 1811, 251, t.replacement);
    put(r, 2062, 251, t.marker);
    return r;
}

class DocumentTypesTest : public ::testing::Test {
protected:
    void writeTypes(const std::vector<TypeSpec>& specs, std::string after = "") {
        std::string file;
        for (const auto& t : specs) file += record(t);
        dir.write(kDocumentsFileName, file + after);
    }
    int recognize(std::string_view text, KeyChoice keys = KeyChoice::KeyText, bool dos = false) {
        return types.RecognizeType(text, keys, dos);
    }

    TempDir dir;
    DocumentTypes types{dir.path()};
};

TEST_F(DocumentTypesTest, RecordFieldsEndAtTheirFirstZeroByte) {
    TypeSpec spec{.key = w("ΤΙΜΟΛΟΓΙΟ"),
                  .replacement = w("ΤΙΜΟΛΟΓΙΟ ΠΩΛΗΣΗΣ"),
                  .second = w("ΑΦΜ"),
                  .third = w("ΣΥΝΟΛΟ"),
                  .copies = "3",
                  .reprint = '1',
                  .copyTexts = {w("ΑΝΤΙΓΡΑΦΟ 1"), "", "", "", w("ΑΝΤΙΓΡΑΦΟ 5")},
                  .marker = w("ΠΡΩΤΟΤΥΠΟ")};
    std::string r = record(spec);
    r.replace(20, 5, "\0JUNK", 5);  // after the key's zero byte: ignored
    DocumentType t = parseDocTypeRecord(r);
    EXPECT_EQ(t.keyText, w("ΤΙΜΟΛΟΓΙΟ"));
    EXPECT_EQ(t.replacementText, spec.replacement);
    EXPECT_EQ(t.secondKeyText, w("ΑΦΜ"));
    EXPECT_EQ(t.thirdKeyText, w("ΣΥΝΟΛΟ"));
    EXPECT_EQ(t.copyTexts[0], w("ΑΝΤΙΓΡΑΦΟ 1"));
    EXPECT_EQ(t.copyTexts[4], w("ΑΝΤΙΓΡΑΦΟ 5"));
    EXPECT_EQ(t.copyMarker, w("ΠΡΩΤΟΤΥΠΟ"));
    EXPECT_EQ(t.copies(), 3);
    EXPECT_EQ(t.reprint(), true);
    EXPECT_TRUE(t.third());

    // Flags and counts that are not digits have no value: the copy step fails on them.
    spec.copies = "x";
    spec.reprint = ' ';
    t = parseDocTypeRecord(record(spec));
    EXPECT_EQ(t.copies(), std::nullopt);
    EXPECT_EQ(t.reprint(), std::nullopt);
    spec.copies = "";
    spec.reprint = '0';
    t = parseDocTypeRecord(record(spec));
    EXPECT_EQ(t.copies(), std::nullopt);
    EXPECT_EQ(t.reprint(), false);
}

TEST_F(DocumentTypesTest, CountEndsAtTheFirstEmptyRecord) {
    int count = -1;
    // A missing file is created empty and holds no types.
    EXPECT_TRUE(types.CountDocTypes(count));
    EXPECT_EQ(count, 0);
    EXPECT_TRUE(std::filesystem::exists(dir / kDocumentsFileName));

    writeTypes({{.key = "A", .replacement = "a"}, {.key = "B", .replacement = "b"}, {.key = "C", .replacement = "c"}},
               std::string(kDocTypeRecordSize, '\0') + record({.key = "AFTER", .replacement = "x"}));
    EXPECT_TRUE(types.CountDocTypes(count));
    EXPECT_EQ(count, 3);
    EXPECT_EQ(types.current().keyText, "C");  // the last type is loaded

    // A record cut short by the end of the file still counts.
    std::string two = record({.key = "A", .replacement = "a"}) +
                      record({.key = "B", .replacement = "b"}).substr(0, 100);
    dir.write(kDocumentsFileName, two);
    EXPECT_TRUE(types.CountDocTypes(count));
    EXPECT_EQ(count, 2);

    // 999 filled records and no end: no types.
    std::vector<TypeSpec> full(kMaxDocTypeRecords, TypeSpec{.key = "K", .replacement = "R"});
    writeTypes(full);
    EXPECT_TRUE(types.CountDocTypes(count));
    EXPECT_EQ(count, 0);
    EXPECT_EQ(recognize("K"), 0);
}

TEST_F(DocumentTypesTest, LoadDocType) {
    writeTypes({{.key = "A", .replacement = "a"}, {.key = "B", .replacement = "b"}});
    EXPECT_TRUE(types.LoadDocType(2));
    EXPECT_EQ(types.current().keyText, "B");
    EXPECT_FALSE(types.LoadDocType(0));
    EXPECT_EQ(types.current().keyText, "B");  // nothing loaded
    EXPECT_FALSE(types.LoadDocType(3));       // past the end: loaded, empty
    EXPECT_EQ(types.current().keyText, "");
}

TEST_F(DocumentTypesTest, RecognitionRules) {
    writeTypes({
        {.key = "INVOICE", .replacement = w("ΤΙΜΟΛΟΓΙΟ")},                                    // 1
        {.key = "INVOICE SALE", .replacement = w("ΤΙΜΟΛΟΓΙΟ ΠΩΛΗΣΗΣ")},                       // 2: longer key
        {.key = "RECEIPT", .replacement = w("ΑΠΟΔΕΙΞΗ Α")},                                   // 3
        {.key = "RECEIPT", .replacement = w("ΑΠΟΔΕΙΞΗ Β")},                                   // 4: same length, later
        {.key = "NOTE", .replacement = "   "},                                                // 5: blank replacement
        {.key = "ORDER", .replacement = w("ΠΑΡΑΓΓΕΛΙΑ"), .second = "VAT", .third = "TOTAL"},  // 6
    });
    EXPECT_EQ(recognize("INVOICE SALE no 5"), 2);
    EXPECT_EQ(types.current().replacementText, w("ΤΙΜΟΛΟΓΙΟ ΠΩΛΗΣΗΣ"));
    EXPECT_EQ(recognize("an INVOICE"), 1);
    EXPECT_EQ(recognize("RECEIPT"), 4);
    EXPECT_EQ(recognize("NOTE"), 0);
    EXPECT_EQ(recognize("ORDER VAT"), 0);
    EXPECT_EQ(recognize("ORDER VAT TOTAL"), 6);
    EXPECT_EQ(recognize("order vat total"), 0);  // case-sensitive
    // The copy step looks for the replacement text the document now carries.
    EXPECT_EQ(recognize(w("ΤΙΜΟΛΟΓΙΟ ΠΩΛΗΣΗΣ"), KeyChoice::ReplacementText), 2);
    EXPECT_EQ(recognize("INVOICE SALE", KeyChoice::ReplacementText), 0);
}

TEST_F(DocumentTypesTest, DosDocumentsAreSearchedInDosGreek) {
    writeTypes({{.key = w("ΑΠΟΔΕΙΞΗ"), .replacement = w("ΑΠΟΔΕΙΞΗ ΛΙΑΝΙΚΗΣ")}});
    const std::string dosDocument = "x " + winToDosGreek(w("ΑΠΟΔΕΙΞΗ")) + " y";
    EXPECT_EQ(recognize(dosDocument, KeyChoice::KeyText, false), 0);
    EXPECT_EQ(recognize(dosDocument, KeyChoice::KeyText, true), 1);
}

TEST_F(DocumentTypesTest, WholeDocumentIsRecognisedAndRewritten) {
    writeTypes({{.key = "INVOICE", .replacement = w("ΤΙΜΟΛΟΓΙΟ ΠΩΛΗΣΗΣ"), .second = "VAT", .third = "TOTAL"}});
    // The three texts lie in different pieces and the key straddles two.
    const std::string document = "INVOICE no 1\r\n.........VAT 24%\r\n...INVOICE...\r\nTOTAL 10\r\n";
    const auto path = dir.write("job", document);
    for (std::size_t piece : {1, 4, 5, 9, 1000}) {
        dir.write("job", document);
        auto match = RecognizeAndRewrite(types, path, false, piece);
        ASSERT_TRUE(match) << match.error();
        EXPECT_EQ(*match, 1);
        EXPECT_EQ(dir.read("job"),
                  w("ΤΙΜΟΛΟΓΙΟ ΠΩΛΗΣΗΣ no 1\r\n.........VAT 24%\r\n...ΤΙΜΟΛΟΓΙΟ ΠΩΛΗΣΗΣ...\r\nTOTAL 10\r\n"))
            << piece;
    }
    // No match: the document stays as it was.
    dir.write("job", "RECEIPT\r\n");
    EXPECT_EQ(RecognizeAndRewrite(types, path, false, 3).value(), 0);
    EXPECT_EQ(dir.read("job"), "RECEIPT\r\n");

    // With DOS documents both texts are put into DOS Greek.
    writeTypes({{.key = w("ΑΠΟΔΕΙΞΗ"), .replacement = w("ΑΠΟΔΕΙΞΗ ΛΙΑΝΙΚΗΣ")}});
    dir.write("job", winToDosGreek(w("ΑΠΟΔΕΙΞΗ 1")));
    EXPECT_EQ(RecognizeAndRewrite(types, path, true, 2).value(), 1);
    EXPECT_EQ(dir.read("job"), winToDosGreek(w("ΑΠΟΔΕΙΞΗ ΛΙΑΝΙΚΗΣ 1")));

    EXPECT_FALSE(RecognizeAndRewrite(types, dir / "gone", false));
}

}  // namespace
}  // namespace quon
