// The copies a document type asks to be reprinted: the engine's copy step
// hands each one to the reprint, which prints the document just signed again
// with its signature; nothing is signed twice.
#include <gtest/gtest.h>

#include "common/codec.h"
#include "common/number_text.h"
#include "driver/engine/jobs/engine_fixture.h"
#include "driver/operations/reprint/reprint_service.h"

namespace quon {
namespace {
using testing::EngineTest;

// One spooled document must be signed once yet printed again twice by the reprint, with no
// question asked. A count of the engine's reprintLast calls checks the number of copies, and the
// device's total counter checks that only one signature was made.
TEST_F(EngineTest, CopiesByReprintPrintTheSignedDocumentAgainWithoutSigning) {
    drv.UsePr_ = true;
    drv.StatBox = "On-Line";
    work.write("Documents.Dat", testing::docTypeRecord("TIMOLOGIO", '2', '1', {}, "INVOICE", "ORIGINAL"));
    // The reprint service gets the engine fixture's own driver state, prompter, device, runner,
    // print output, printers and folders, so it reprints from the same history the engine has just
    // written.
    ReprintService reprints({drv,
                             flags,
                             prompter,
                             [this] { return box.get(); },
                             runner,
                             *printOutput,
                             printers,
                             programDir.path(),
                             work.path(),
                             {},
                             [] { return true; }});
    int asked = 0;
    // Each call uses the "last no question" reference, which reprints the latest history copy
    // without a prompt. The reference is a non-const string because the reprint may rewrite it.
    engine->reprintLast = [&] {
        ++asked;
        std::string reference = "last no question";
        EXPECT_EQ(reprints.reprint(reference), ReprintOutcome::Printed);
    };

    // The counter is read before spooling, so "before + 1" proves that the two reprints added no
    // signature.
    const long long before = totalCounter();
    spool("TIMOLOGIO 5\r\nORIGINAL\r\n");
    engine->ExecuteAll();
    EXPECT_EQ(asked, 2);
    EXPECT_EQ(totalCounter(), before + 1);
    EXPECT_TRUE(spooled().empty());
    EXPECT_TRUE(prompter.shown().empty()) << "the copies ask nothing";
    EXPECT_EQ(result(), " 0 \r\n" + utf8ToWin1253("Επανεκτύπωση ΟΚ ") + "\r\n");

    // The history copy is named by the serial, the counter padded with zeros to eight digits, and
    // the suffix "00" of a spool job with printer index 0. Its "B" file holds the signature line
    // and then the QR data.
    const std::string name = drv.SerialNumber_ + formatPattern(before + 1, "00000000") + "00";
    auto signatureFile = splitLines(ReadWholeFile(historyFolder() / ("B" + name)));
    ASSERT_EQ(signatureFile.size(), 2u);
    // The output is the translated document ("TIMOLOGIO" printed as the record's "INVOICE")
    // followed by the signature file's two lines, a blank line and a lone "\r".
    EXPECT_EQ(output(), "INVOICE 5\r\nORIGINAL\r\n" + signatureFile[0] + "\r\n" + signatureFile[1] + "\r\n\r\n\r");
}

}  // namespace
}  // namespace quon
