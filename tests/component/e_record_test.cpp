#include "component/e_record.h"

#include <gtest/gtest.h>

namespace quon::component {
namespace {

TEST(ERecord, TheLastDataLineOfTheDocumentCounts) {
    std::string document =
        "ΤΙΜΟΛΟΓΙΟ 1/2024\r\n"
        "Είδος 1/2/3\r\n"
        "173/10.00/0/0/0/0/2.40/0/0/0/12.40\r\n"
        "ΕΥΧΑΡΙΣΤΟΥΜΕ\r\n";
    ERecord r;
    EXPECT_EQ(parseERecord(document, "/", r), 2);
    EXPECT_EQ(r.sDocumentType, "173");
    EXPECT_DOUBLE_EQ(r.netVatA, 10.0);
    EXPECT_DOUBLE_EQ(r.sumVatA, 2.4);
    EXPECT_DOUBLE_EQ(r.sumDocument, 12.4);

    // A later data line wins; commas as decimal points; a closing delimiter.
    document += "A2;1,5;2;3;4;5;6;7;8;9;45,5;\r\n";
    EXPECT_EQ(parseERecord(document, ";", r), 4);
    EXPECT_EQ(r.sDocumentType, "A2");
    EXPECT_DOUBLE_EQ(r.netVatA, 1.5);
    EXPECT_DOUBLE_EQ(r.netVate, 5);
    EXPECT_DOUBLE_EQ(r.sumVatd, 9);
    EXPECT_DOUBLE_EQ(r.sumDocument, 45.5);
}

TEST(ERecord, LinesThatAreNotDataLinesAreNotTaken) {
    const char* notData[] = {
        "173/1/2/3/4/5/6/7/8/9\r\n",          // ten fields
        "173/1/2/3/4/5/6/7/8/9/10/11\r\n",    // twelve
        "173/1/2/3/4/5/6/7/8/9/1.234,50\r\n", // thousands separator
        "/1/2/3/4/5/6/7/8/9/10\r\n",          // no type
        "173/1/2/x/4/5/6/7/8/9/10\r\n",       // not an amount
        "",
    };
    for (const char* text : notData) {
        ERecord r;
        r.sDocumentType = "untouched";
        EXPECT_EQ(parseERecord(text, "/", r), -1) << text;
        EXPECT_EQ(r.sDocumentType, "untouched");
    }
    ERecord r;
    EXPECT_EQ(parseERecord("173/1/2/3/4/5/6/7/8/9/10", "", r), -1) << "no delimiter configured";
}

TEST(ERecord, TheFileLineReadsBackAsWritten) {
    ERecordLine line{"ABC12345678", "2412051430", "00000042", "0007", {}};
    line.record.sDocumentType = "Τ;ΠΟΣ\r\n";  // the separator and line ends cannot enter the file
    line.record.netVatA = 10;
    line.record.sumVatA = 2.4;
    line.record.sumDocument = -12.4;
    std::string text = formatERecordLine(line);
    EXPECT_EQ(text, "ABC12345678;2412051430;00000042;0007;ΤΠΟΣ;10.00;0.00;0.00;0.00;0.00;2.40;0.00;0.00;0.00;-12.40\r\n");
    auto back = parseERecordLine(text);
    ASSERT_TRUE(back);
    EXPECT_EQ(back->record.sDocumentType, "ΤΠΟΣ");
    EXPECT_DOUBLE_EQ(back->record.sumDocument, -12.4);
    EXPECT_EQ(back->totalCounter, "00000042");
    EXPECT_FALSE(parseERecordLine("a;b;c\r\n"));
}

}  // namespace
}  // namespace quon::component
