#include "component/e_record.h"

#include <gtest/gtest.h>

#include <limits>
#include <optional>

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
    EXPECT_EQ(r.netVatA, 1000);
    EXPECT_EQ(r.sumVatA, 240);
    EXPECT_EQ(r.sumDocument, 1240);

    // A later data line wins; commas as decimal points; a closing delimiter.
    document += "A2;1,5;2;3;4;5;6;7;8;9;45,5;\r\n";
    EXPECT_EQ(parseERecord(document, ";", r), 4);
    EXPECT_EQ(r.sDocumentType, "A2");
    EXPECT_EQ(r.netVatA, 150);
    EXPECT_EQ(r.netVate, 500);
    EXPECT_EQ(r.sumVatd, 900);
    EXPECT_EQ(r.sumDocument, 4550);
}

TEST(ERecord, LinesThatAreNotDataLinesAreNotTaken) {
    const char* notData[] = {
        "173/1/2/3/4/5/6/7/8/9\r\n",           // ten fields
        "173/1/2/3/4/5/6/7/8/9/10/11\r\n",     // twelve
        "173/1/2/3/4/5/6/7/8/9/1.234,50\r\n",  // thousands separator
        "/1/2/3/4/5/6/7/8/9/10\r\n",           // no type
        "173/1/2/x/4/5/6/7/8/9/10\r\n",        // not an amount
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
    line.record.netVatA = 1000;
    line.record.sumVatA = 240;
    line.record.sumDocument = -1240;
    std::string text = formatERecordLine(line);
    EXPECT_EQ(text,
              "ABC12345678;2412051430;00000042;0007;ΤΠΟΣ;10.00;0.00;0.00;0.00;0.00;2.40;0.00;0.00;0.00;-12.40\r\n");
    auto back = parseERecordLine(text);
    ASSERT_TRUE(back);
    EXPECT_EQ(back->record.sDocumentType, "ΤΠΟΣ");
    EXPECT_EQ(back->record.sumDocument, -1240);
    EXPECT_EQ(back->totalCounter, "00000042");
    EXPECT_FALSE(parseERecordLine("a;b;c\r\n"));
}

// Amounts are decimals, never binary fractions: every amount a document can
// write reaches the _e.txt line as the document wrote it, to the cent.
TEST(ERecord, AmountsAreExactDecimalsInCents) {
    struct Case {
        const char* text;
        std::optional<Cents> cents;
        const char* written;  // in the _e.txt line
    };
    const Case cases[] = {
        {"12.40", 1240, "12.40"},
        {"0", 0, "0.00"},
        {"-0", 0, "0.00"},
        {"-0,05", -5, "-0.05"},
        {"+7", 700, "7.00"},
        {".5", 50, "0.50"},
        {"5.", 500, "5.00"},
        {"  1,10 ", 110, "1.10"},
        {"12.400000", 1240, "12.40"},
        // Binary fractions lose these.
        {"2.675", 268, "2.68"},
        {"1.005", 100, "1.00"},
        {"1.015", 102, "1.02"},
        {"12345678901234567.89", 1234567890123456789, "12345678901234567.89"},
        {"90071992547409.93", 9007199254740993, "90071992547409.93"},
        // More than two decimals: to the nearest cent, a tie to the even cent.
        {"0.125", 12, "0.12"},
        {"0.135", 14, "0.14"},
        {"0.1250001", 13, "0.13"},
        {"0.1249999", 12, "0.12"},
        {"-0.125", -12, "-0.12"},
        {"-0.135", -14, "-0.14"},
        {"0.005", 0, "0.00"},
        {"0.015", 2, "0.02"},
        // Not amounts, or beyond what a record holds.
        {"", std::nullopt, ""},
        {"-", std::nullopt, ""},
        {".", std::nullopt, ""},
        {"1e5", std::nullopt, ""},
        {"1.2.3", std::nullopt, ""},
        {"1 000", std::nullopt, ""},
        {"92233720368547758.08", std::nullopt, ""},
        {"99999999999999999999", std::nullopt, ""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(parseAmount(c.text), c.cents) << c.text;
        if (c.cents) {
            EXPECT_EQ(amountText(*c.cents), c.written) << c.text;
        }
    }
    EXPECT_EQ(amountText(std::numeric_limits<Cents>::min()), "-92233720368547758.08");
}

TEST(ERecord, TheDataLineReachesTheFileLineToTheCent) {
    ERecordLine line{"ABC12345678", "2412051430", "00000042", "0007", {}};
    ASSERT_EQ(parseERecord("A/2.675/0.135/1.005/0/0/0/0/0/0/123456789012345.67\r\n", "/", line.record), 0);
    EXPECT_EQ(
        formatERecordLine(line),
        "ABC12345678;2412051430;00000042;0007;A;2.68;0.14;1.00;0.00;0.00;0.00;0.00;0.00;0.00;123456789012345.67\r\n");
    // A line whose amount does not fit a record is no data line: the one above counts.
    EXPECT_EQ(parseERecord("B/1/1/1/1/1/1/1/1/1/1\rB/1/1/1/1/1/1/1/1/1/99999999999999999999\r\n", "/", line.record), 0);
    EXPECT_EQ(line.record.sumDocument, 100);
}

}  // namespace
}  // namespace quon::component
