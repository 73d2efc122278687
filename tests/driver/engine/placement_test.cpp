// Signature placement: byte-exact outputs for each marker kind, the points
// where the printing jobs differ, and documents read in pieces that are placed
// exactly as if they had been read whole.

#include "driver/engine/placement.h"

#include <gtest/gtest.h>

#include <chrono>
#include <random>
#include <thread>

#include "common/process_runner.h"
#include "driver/engine/placement_text.h"
#include "driver/engine/sign_lines.h"
#include "support/placement_fakes.h"
#include "support/temp_dir.h"

namespace quon {
namespace {

using testing::RecordingPrintOut;
using testing::RecordingRunner;
using testing::TempDir;

const std::string kSig = "0123456789ABCDEF0123456789ABCDEF01234567 0012 00000123 2412121530 ABC12345678";
const std::string kFull(kFullPlaceholder);
const std::string kLabel(kDosLabel);
constexpr std::size_t kWhole = 1 << 20;

std::string qrData() {
    std::string q;
    for (int i = 0; i < 130; ++i) q += static_cast<char>('a' + i % 26);
    return q;
}
const std::string kQr = qrData();

// The QR block under an inserted signature (raw output, SIN 0, no control codes).
std::string qrBlock(int mode = 0, int st = 0, int en = 0) { return "\r\n" + QrLines(kQr, mode, st, en) + "\r\n\r\n"; }

class PlacementTest : public ::testing::Test {
protected:
    PlacementJob job(std::string_view document, std::string signature = kSig) {
        PlacementJob j;
        j.document = dir.write("job", document);
        j.entry = (dir / "out.prn").string();
        j.signature = std::move(signature);
        j.qrData = kQr;
        j.qrPicture = dir / "qr.bmp";
        return j;
    }

    Result<PlacementOutcome> run(const PlacementJob& j, PlacementVariant v = PlacementVariant::ExecuteAll) {
        return PlaceAndPrint(j, v, ports);
    }

    // The bytes a raw output receives.
    std::string printRaw(const PlacementJob& j, PlacementVariant v = PlacementVariant::ExecuteAll) {
        auto outcome = run(j, v);
        EXPECT_TRUE(outcome) << outcome.error();
        return dir.read("out.prn");
    }

    TempDir dir;
    FileRawOutput raw;
    RecordingPrintOut printer;
    RecordingRunner runner;
    std::vector<std::string> statusShown;
    PlacementPorts ports{raw, printer, runner, [this](const std::string& s) { statusShown.push_back(s); }};
};

TEST_F(PlacementTest, WithoutMarkersTheSignatureFollowsTheLastPrintedCharacter) {
    // The line end after the last printed character is not printed twice.
    EXPECT_EQ(printRaw(job("INVOICE\r\nTOTAL 10.00\r\n\r\n")),
              "INVOICE\r\nTOTAL 10.00\r\n" + kSig + qrBlock() + "\r\n\r");
    // "!" and spaces at the end do not count as printed.
    EXPECT_EQ(printRaw(job("TOTAL 10.00!   \r\n")), "TOTAL 10.00\r\n" + kSig + qrBlock() + "!   \r\n\r");
    // Nothing printed at all: the signature comes first.
    EXPECT_EQ(printRaw(job("  \r\n")), "\r\n" + kSig + qrBlock() + "  \r\n\r");
    EXPECT_EQ(statusShown.back(), "Εκτύπωση Παραστατικού");
}

TEST_F(PlacementTest, FullPlaceholderReceivesTheSignatureAndNothingIsInserted) {
    EXPECT_EQ(printRaw(job("A\r\n" + kFull + "\r\nB\r\n")), "A\r\n" + kSig + "\r\nB\r\n\r");
}

TEST_F(PlacementTest, SplitMarkersTakeTheSignatureInTurn) {
    const std::string s1 = kSig.substr(0, 20), s2 = kSig.substr(20, 20), s3 = kSig.substr(40, 20), s4 = kSig.substr(60);
    EXPECT_EQ(printRaw(job("A\r\n$*40\r\n$*37\r\nB\r\n")),
              "A\r\n" + kSig.substr(0, 40) + "\r\n" + kSig.substr(40) + "\r\nB\r\n\r");
    // Three markers alike each take their own part, not the same characters thrice.
    EXPECT_EQ(printRaw(job("$*20\r\n$*20\r\n$*20\r\n$*17\r\n")),
              s1 + "\r\n" + s2 + "\r\n" + s3 + "\r\n" + s4 + "\r\n\r");
    // What the markers leave is printed after the document.
    EXPECT_EQ(printRaw(job("A\r\n$*40\r\nB\r\n")),
              "A\r\n" + kSig.substr(0, 40) + "\r\nB\r\n\r" + kSig.substr(40) + "\r");
}

TEST_F(PlacementTest, WhatSplitMarkersLeaveIsCutAfterEachMarker) {
    const std::string longText(120, 'L');
    // "$*00" takes nothing, yet what is left is cut: to 90 characters, 77 for a reprint.
    EXPECT_EQ(printRaw(job("A$*00B", longText)), "AB\r" + longText.substr(0, 90) + "\r");
    EXPECT_EQ(printRaw(job("A$*00B", longText), PlacementVariant::Reprint), "AB\r" + longText.substr(0, 77) + "\r");
}

TEST_F(PlacementTest, AFirstSplitMarkerWithoutANumberLeavesTheSignatureToTheEnd) {
    EXPECT_EQ(printRaw(job("Price $*ab\r\n$*40\r\nEND\r\n")),
              "Price $*ab\r\n$*40\r\nEND\r\n" + kSig + qrBlock() + "\r");
    // Markers filled before a bad one stay filled; the rest goes after the document.
    EXPECT_EQ(printRaw(job("$*10 $*xy $*10\r\n")), kSig.substr(0, 10) + " $*xy $*10\r\n\r" + kSig.substr(10) + "\r");
}

TEST_F(PlacementTest, UnsignedDocumentsGetNothingInsertedInAnyLineMode) {
    for (int mode : {0, 1, 2}) {
        auto unsignedJob = [&](std::string_view document) {
            PlacementJob j = job(document, "");
            j.signLinesMode = mode;
            j.st = 2;
            j.en = 3;
            return j;
        };
        EXPECT_EQ(printRaw(unsignedJob("A\r\n" + kFull + "\r\nB")), "A\r\n\r\nB\r") << mode;
        EXPECT_EQ(printRaw(unsignedJob("A\r\n$*40\r\nB")), "A\r\n\r\nB\r") << mode;
        EXPECT_EQ(printRaw(unsignedJob("A\r\nB\r\n")), "A\r\nB\r\n\r") << mode;
        // The DOS label keeps its frame (here the codes 2 and 3), with nothing in it.
        EXPECT_EQ(printRaw(unsignedJob("X " + kLabel + "\r\n")), "X \x02" + kLabel + " \x03\r\n\r") << mode;
        EXPECT_EQ(printRaw(unsignedJob("A\r\nB\r\n"), PlacementVariant::ExecuteAllCmd), "A\r\nB\r\n\r") << mode;
    }
}

TEST_F(PlacementTest, DosLabelIsFramedByItsOwnRule) {
    struct Case {
        PlacementVariant variant;
        int st, en;
        char a, b;
    } cases[] = {
        {PlacementVariant::ExecuteAll, 0, 0, 15, 18},
        {PlacementVariant::ExecuteAll, 27, 0, 27, 0},  // one non-zero code: the codes frame it, 0 included
        {PlacementVariant::ExecuteAll, 2, 3, 2, 3},
        {PlacementVariant::ExecuteAllBoxOff, 27, 0, 27, 0},
        {PlacementVariant::ExecuteAllCmd, 27, 29, 15, 18},  // always (15, 18)
    };
    for (const Case& c : cases) {
        // An unsigned document gets the same frame around an empty signature.
        for (const std::string& signature : {kSig, std::string()}) {
            PlacementJob j = job("HEAD\r\n" + kLabel + "\r\nEND", signature);
            j.st = c.st;
            j.en = c.en;
            EXPECT_EQ(printRaw(j, c.variant),
                      "HEAD\r\n" + std::string(1, c.a) + kLabel + " " + signature + std::string(1, c.b) + "\r\nEND\r")
                << c.st << "," << c.en << (signature.empty() ? " unsigned" : "");
        }
    }
}

TEST_F(PlacementTest, ControlCodesWrapTheSignatureOnlyWhenBothAreSet) {
    auto with = [&](std::string_view document, int st, int en) {
        PlacementJob j = job(document);
        j.st = st;
        j.en = en;
        return j;
    };
    // At the insertion after the last printed character (the QR lines are framed by their own rule).
    EXPECT_EQ(printRaw(with("X\r\n", 2, 3)), "X\r\n\x02" + kSig + "\x03" + qrBlock(0, 2, 3) + "\r");
    EXPECT_EQ(printRaw(with("X\r\n", 27, 0)), "X\r\n" + kSig + qrBlock(0, 27, 0) + "\r");
    // In the command-line placeholder.
    EXPECT_EQ(printRaw(with(kFull, 2, 3), PlacementVariant::ExecuteAllCmd), "\x02" + kSig + "\x03\r");
    EXPECT_EQ(printRaw(with(kFull, 2, 0), PlacementVariant::ExecuteAllCmd), kSig + "\r");
    // Never in the spool job's placeholder.
    EXPECT_EQ(printRaw(with(kFull, 2, 3)), kSig + "\r");
}

TEST_F(PlacementTest, SignatureAndQrLineModes) {
    const std::string lines1 = kSig.substr(0, 40) + "\r\n" + kSig.substr(40);
    PlacementJob j = job("X");
    j.signLinesMode = 1;
    // The spool job prints the signature on two lines; the command line leaves it whole.
    EXPECT_EQ(printRaw(j), "X\r\n" + lines1 + qrBlock(1) + "\r");
    EXPECT_EQ(printRaw(j, PlacementVariant::ExecuteAllCmd), "X\r\n" + kSig + qrBlock(1) + "\r");
    // The out-of-order job prints no QR lines.
    PlacementJob boxOff = job("X", "OUT OF ORDER ABC12345678");
    EXPECT_EQ(printRaw(boxOff, PlacementVariant::ExecuteAllBoxOff), "X\r\nOUT OF ORDER ABC12345678\r");
}

TEST_F(PlacementTest, HiddenBlockAndCopyPlaceAreRemoved) {
    struct Case {
        std::string document, printed;
    } cases[] = {
        // The block ends with the line of "[>]"; a placeholder inside it does not count.
        {"A\r\n[<]" + kFull + "\r\nstill [>] hidden\r\nB\r\n", "A\r\nB\r\n" + kSig + qrBlock() + "\r"},
        // No line end after "[>]": the block ends with it.
        {"A[<]x[>]B " + kFull, "AB " + kSig + "\r"},
        // A "[>]" before the "[<]" closes nothing.
        {"[>] A [<] B " + kFull, "[>] A [<] B " + kSig + "\r"},
        {"ORIGINAL*{com}*\r\n" + kFull, "ORIGINAL\r\n" + kSig + "\r"},
    };
    for (const Case& c : cases) EXPECT_EQ(printRaw(job(c.document)), c.printed) << c.document;
}

TEST_F(PlacementTest, EmptyDocumentPrintsTheSignatureAlone) { EXPECT_EQ(printRaw(job("")), kSig + "\r"); }

// Only "WIN" makes a printer output: the short routes "WIR"/"WIP" count
// inside such an entry, never as a name's first letters.
TEST(PlacementOutput, WindowsOrRaw) {
    struct Case {
        const char* entry;
        bool windows;
    } cases[] = {
        {"WINRPOS1", true},         {"WINPPOS1,bitmap=a.bmp", true}, {"winpPOS1", true},
        {"WINWIRPOS1", true},       {"/home/edwin/out.txt", true},   {"LPT1", false},
        {"\\\\host\\queue", false}, {"/var/out/wire.prn", false},    {"LPT1,QR=WIR", false},
        {"WIRPOS1", false},         {"wipPOS1:GDI", false},          {":GDIWIRPOS1", false},
        {"wipe.txt", false},        {"wiring.prn", false},           {"wirtest.prn", false},
    };
    for (const Case& c : cases) EXPECT_EQ(isWindowsOutput(c.entry), c.windows) << c.entry;
}

TEST_F(PlacementTest, WindowsOutputGoesThroughPrintOut) {
    PlacementJob j = job("A\r\n" + kFull + "\r\nB\r\n");
    j.entry = "WINRPOS1,QR=100,100,1000,1000";
    ASSERT_TRUE(run(j));
    ASSERT_GE(printer.calls.size(), 2u);
    EXPECT_EQ(printer.printed(), "A\r\n" + kSig + "\r\nB\r\n");  // no raw CR, no QR lines
    for (std::size_t i = 0; i + 1 < printer.calls.size(); ++i) {
        EXPECT_TRUE(printer.calls[i].more);
        EXPECT_EQ(printer.calls[i].entry, j.entry);
        EXPECT_EQ(printer.calls[i].picture, std::filesystem::path());
        EXPECT_EQ(printer.calls[i].append, i == 0 ? 0 : 1);
    }
    const auto& last = printer.calls.back();
    EXPECT_FALSE(last.more);
    EXPECT_EQ(last.text, "");
    EXPECT_EQ(last.picture, j.qrPicture);
    EXPECT_EQ(printer.font, "");  // the spool job keeps the printer's own font
    EXPECT_TRUE(runner.started.empty());
}

TEST_F(PlacementTest, WindowsInsertionAndLabel) {
    // The DOS label is a raw-output marker: on a printer the signature goes to the end, alone.
    PlacementJob j = job("HEAD\r\n" + kLabel + "\r\nEND");
    j.entry = "WINPPOS1";
    j.st = 2;
    j.en = 3;
    ASSERT_TRUE(run(j));
    EXPECT_EQ(printer.printed(), "HEAD\r\n" + kLabel + "\r\nEND\r\n" + kSig);
}

TEST_F(PlacementTest, GdiOutputsPrintWindowsGreek) {
    const std::string dosText = "\x80\x98\xAA";  // Α α ς in DOS Greek
    const std::string winText = "\xC1\xE1\xF2";
    for (PlacementVariant v : {PlacementVariant::ExecuteAll, PlacementVariant::ExecuteAllBoxOff}) {
        printer.calls.clear();
        PlacementJob j = job(dosText + "\r\n", "S " + dosText);
        j.entry = "WINPPOS1:gdi";
        ASSERT_TRUE(run(j, v));
        // The document always; the signature text only where the job says so.
        const std::string signature = v == PlacementVariant::ExecuteAll ? "S " + winText : "S " + dosText;
        EXPECT_EQ(printer.printed(), winText + "\r\n" + signature);
    }
}

TEST_F(PlacementTest, VariantsDifferInFontPictureAndHook) {
    struct Case {
        PlacementVariant variant;
        bool font, picture, hook;
    } cases[] = {
        {PlacementVariant::ExecuteAll, false, true, true},
        {PlacementVariant::ExecuteAllCmd, true, true, false},
        {PlacementVariant::ExecuteAllBoxOff, true, false, true},
        {PlacementVariant::Reprint, true, true, true},
    };
    const std::string hook = (dir / "out.prn").string() + ".bat";
    dir.write("out.prn.bat", "exit 0\n");
    for (const Case& c : cases) {
        printer = RecordingPrintOut();
        runner.started.clear();
        PlacementJob j = job(kFull);
        j.entry = "WINRPOS1";
        ASSERT_TRUE(run(j, c.variant));
        EXPECT_EQ(!printer.font.empty(), c.font);
        if (c.font) {
            EXPECT_EQ(printer.font, "Courier New Greek 10");
        }
        EXPECT_EQ(printer.calls.back().picture == j.qrPicture, c.picture);

        ASSERT_TRUE(run(job(kFull), c.variant));
        EXPECT_EQ(runner.started, c.hook ? std::vector<std::string>{"/bin/sh " + hook} : std::vector<std::string>{});
    }
}

TEST_F(PlacementTest, RawTargetIsTheEntryUpToItsFirstCommaExceptOnTheCommandLine) {
    PlacementJob j = job(kFull);
    j.entry = (dir / "out.prn").string() + ",QR=1,2,3,4";
    ASSERT_TRUE(run(j));
    EXPECT_EQ(dir.read("out.prn"), kSig + "\r");
    ASSERT_TRUE(run(j, PlacementVariant::ExecuteAllCmd));
    EXPECT_EQ(dir.read("out.prn,QR=1,2,3,4"), kSig + "\r");
}

TEST_F(PlacementTest, PrinterHookRunsThroughTheShell) {
    PosixProcessRunner processes;
    PlacementPorts real{raw, printer, processes, {}};
    // The hook gets its own path as $0: no part of the entry is ever read as shell syntax.
    dir.write("out.prn.bat", "cp \"$(dirname \"$0\")/out.prn\" \"$(dirname \"$0\")/seen.prn\"\n");
    ASSERT_TRUE(PlaceAndPrint(job(kFull), PlacementVariant::ExecuteAll, real));
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (dir.read("seen.prn").empty() && std::chrono::steady_clock::now() < deadline) {
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    EXPECT_EQ(dir.read("seen.prn"), kSig + "\r");
}

TEST_F(PlacementTest, FailuresAreReportedForTheJobsCleanUp) {
    PlacementJob badOutput = job(kFull);
    badOutput.entry = (dir / "no-such-folder" / "out.prn").string();
    auto outcome = run(badOutput);
    EXPECT_FALSE(outcome);
    EXPECT_NE(outcome.error().find("no-such-folder"), std::string::npos);

    PlacementJob missing = job(kFull);
    missing.document = dir / "gone";
    EXPECT_FALSE(run(missing));
    EXPECT_FALSE(std::filesystem::exists(dir / "out.prn"));  // the output is not touched
}

// A failed PrintOut ends the hand-over and is told to the job; a document
// that does not reach its final call is abandoned in PrintOut, so the next
// document does not begin with its text.
TEST_F(PlacementTest, APrintOutFailureIsToldAndAnUnfinishedDocumentIsAbandoned) {
    PlacementJob j = job("A\r\n" + kFull + "\r\nB\r\nC\r\n");
    j.entry = "WINRPOS1";
    j.pieceSize = 4;  // handed over in runs of a few bytes
    ASSERT_TRUE(run(j));
    const std::size_t all = printer.calls.size();  // the last is the final call
    ASSERT_GE(all, 3u);
    EXPECT_EQ(printer.abandoned, 0);
    struct Case {
        const char* what;
        std::size_t failingCall;
        int abandoned;
    } cases[] = {
        {"failed while collecting", 2, 1}, {"failed at the final call", all, 0},  // PrintOut ends its document itself
    };
    for (const Case& c : cases) {
        printer = RecordingPrintOut();
        printer.failingCall = c.failingCall;
        auto outcome = run(j);
        ASSERT_TRUE(outcome) << c.what;
        EXPECT_EQ(outcome->printFailure, "the printer refused it") << c.what;
        EXPECT_EQ(printer.calls.size(), c.failingCall) << c.what << ": nothing is handed over after a failure";
        EXPECT_EQ(printer.abandoned, c.abandoned) << c.what;
    }

    // A document that cannot be read to its end.
    printer = RecordingPrintOut();
    PlacementJob unreadable = job("A\r\nB\r\n");
    unreadable.entry = "WINRPOS1";
    PlacementPorts removing{raw, printer, runner, [&](const std::string&) {
                                std::filesystem::remove(unreadable.document);
                                std::filesystem::create_directory(unreadable.document);
                            }};
    EXPECT_FALSE(PlaceAndPrint(unreadable, PlacementVariant::ExecuteAll, removing));
    EXPECT_EQ(printer.abandoned, 1);
    EXPECT_TRUE(printer.calls.empty());
}

// --- Documents read in pieces -------------------------------------------

TEST_F(PlacementTest, MarkersStraddlingPiecesAreFound) {
    struct Case {
        std::string document, printed;
    } cases[] = {
        {"HEADER\r\n" + kFull + "\r\nEND\r\n", "HEADER\r\n" + kSig + "\r\nEND\r\n\r"},
        {"AB$*40\r\nCD$*37\r\n", "AB" + kSig.substr(0, 40) + "\r\nCD" + kSig.substr(40) + "\r\n\r"},
        {"HEAD\r\n" + kLabel + "\r\nEND", "HEAD\r\n\x0f" + kLabel + " " + kSig + "\x12\r\nEND\r"},
        {"A\r\n[<]x\r\n[>]y\r\nB$*77", "A\r\nB" + kSig + "\r"},
        {"T*{com}*$*77", "T" + kSig + "\r"},
    };
    for (const Case& c : cases) {
        for (std::size_t piece = 1; piece <= c.document.size(); ++piece) {
            PlacementJob j = job(c.document);
            j.pieceSize = piece;
            ASSERT_EQ(printRaw(j), c.printed) << "piece size " << piece << ": " << c.document;
        }
    }
}

TEST_F(PlacementTest, LongDocumentWithoutMarkersGetsTheSignatureAfterItsLastPrintedCharacter) {
    std::string body = "HEAD\r\n";
    for (int i = 0; i < 40; ++i) body += "line of text " + std::to_string(i) + "\r\n";
    body += "TOTAL 5.00";
    const std::string trailing = "\r\n    \r\n   \r\n";
    PlacementJob j = job(body + trailing);
    j.pieceSize = 16;
    // One signature, after the last printed character of the whole document;
    // one CR at the end, not one per piece.
    EXPECT_EQ(printRaw(j), body + "\r\n" + kSig + qrBlock() + "    \r\n   \r\n\r");
}

// Documents made of markers, their fragments and text, placed with tiny
// pieces, must come out exactly as when read whole.
TEST_F(PlacementTest, PiecesNeverChangeTheOutput) {
    const std::vector<std::string> fragments = {"A",    "total 1.00", "\r\n", "\r",  "\n", " ",    "!",    "*{com}*",
                                                "*{co", "m}*",        "[<]",  "[>]", "[",  "$*40", "$*37", "$*20",
                                                "$*7",  "$*",         "ab",   "*$",  "$",  "*",    kFull,  kLabel,
                                                "\x91", "\x80\x98",   "$*0",  kSig,  "\t", "  x!", "$* 5", "$*9"};
    struct Setup {
        PlacementVariant variant;
        std::string entry;
        int st, en, mode;
    } setups[] = {
        {PlacementVariant::ExecuteAll, "raw", 0, 0, 1},
        {PlacementVariant::ExecuteAllCmd, "raw", 2, 3, 2},
        {PlacementVariant::Reprint, "raw", 27, 0, 0},
        {PlacementVariant::ExecuteAll, "WINPPOS:GDI", 0, 0, 0},
    };
    std::mt19937 random(20261212);
    for (int round = 0; round < 150; ++round) {
        std::string document;
        std::size_t parts = random() % 14;
        for (std::size_t i = 0; i < parts; ++i) document += fragments[random() % fragments.size()];
        for (const Setup& s : setups) {
            auto print = [&](std::size_t pieceSize) {
                PlacementJob j = job(document);
                j.pieceSize = pieceSize;
                j.st = s.st;
                j.en = s.en;
                j.signLinesMode = s.mode;
                if (s.entry != "raw") j.entry = s.entry;
                printer.calls.clear();
                auto outcome = run(j, s.variant);
                EXPECT_TRUE(outcome) << outcome.error();
                return s.entry == "raw" ? dir.read("out.prn") : printer.printed();
            };
            const std::string whole = print(kWhole);
            for (std::size_t piece : {1, 2, 3, 5, 8, 13}) {
                ASSERT_EQ(print(piece), whole)
                    << "piece size " << piece << ", document: " << ::testing::PrintToString(document);
            }
        }
    }
}

}  // namespace
}  // namespace quon
