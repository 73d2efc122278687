// Signature placement over any document: read whole or fed in pieces of any
// size, the document must come out byte for byte the same, with the same
// outcome, for every printing job, raw or through PrintOut.

#include <string>
#include <vector>

#include "driver/engine/placement.h"
#include "fuzz/fuzz_support.h"

using namespace quon;
using fuzz::shown;

namespace {

// A port, shared printer or file, kept in memory.
class MemoryRawOutput : public IRawOutput {
public:
    // Each open empties the capture, so a second open in one job keeps only what follows it.
    Status open(const std::string&) override {
        bytes.clear();
        return success();
    }
    Status write(std::string_view b) override {
        bytes.append(b);
        return success();
    }
    Status close() override { return success(); }
    std::string bytes;
};

// PrintOut as the collected text and its final call.
class MemoryPrintOut : public IPrintOut {
public:
    // Text from every call is kept; only a call with more false sets final, to "final" followed by
    // the picture path.
    std::int16_t PrintOut(const std::string&, std::string_view text, bool more, int, const std::filesystem::path& picture) override {
        if (!more) final = "final" + picture.string();
        printed.append(text);
        return 1;
    }
    std::string lastError() const override { return {}; }
    // Abandoning overwrites final, so an abandoned job cannot compare equal to one that finished.
    void abandonDocument() override { final = "abandoned"; }
    void setDefaultPrinterFont(const std::string& name, int points) override { font = name + std::to_string(points); }
    std::string printed, final, font;
};

class NoProcesses : public IProcessRunner {
public:
    // Starting a program reports success without running anything, and waiting for one always
    // gives -1.
    bool startDetached(const std::filesystem::path&, const std::vector<std::string>&) override { return true; }
    int runAndWait(const std::filesystem::path&, const std::vector<std::string>&) override { return -1; }
};

struct Printed {
    bool ok = false;
    std::string error, bytes, final, font;
    PlacementOutcome outcome;
};

// Each job gets new in-memory ports; the raw bytes and the PrintOut text are joined so one
// comparison covers whichever path the entry takes.
Printed place(PlacementJob job, PlacementVariant variant) {
    MemoryRawOutput raw;
    MemoryPrintOut printOut;
    NoProcesses processes;
    PlacementPorts ports{raw, printOut, processes, {}};
    Printed p;
    auto outcome = PlaceAndPrint(job, variant, ports);
    p.ok = outcome.ok();
    // The outcome is kept only on success; otherwise the error text is.
    if (p.ok) p.outcome = *outcome;
    else
        p.error = outcome.error();
    p.bytes = raw.bytes + printOut.printed;
    p.final = printOut.final;
    p.font = printOut.font;
    return p;
}

const std::string kSignature = "0123456789ABCDEF0123456789ABCDEF01234567 0012 00000123 2412121530 ABC12345678";

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz::FuzzBytes in(data, size);
    static const PlacementVariant variants[] = {PlacementVariant::ExecuteAll, PlacementVariant::ExecuteAllCmd,
                                                PlacementVariant::ExecuteAllBoxOff, PlacementVariant::Reprint};
    static const char* const entries[] = {"fuzz.prn", "fuzz.prn,LPT1", "WINPPOS", "WINPPOS:GDI"};
    static const std::string signatures[] = {kSignature, "", "\x91\xA0\x98 \xE1\xE2 12", kSignature + kSignature};
    const PlacementVariant variant = variants[in.below(4)];
    PlacementJob job;
    job.entry = entries[in.below(4)];
    job.signature = signatures[in.below(4)];
    // The QR data is either 130 'q' characters or empty.
    job.qrData = in.flag() ? std::string(130, 'q') : std::string();
    // Each of st and en is 0 unless its flag is set, then a whole byte, 0 to 255.
    job.st = in.flag() ? in.byte() : 0;
    job.en = in.flag() ? in.byte() : 0;
    job.signLinesMode = static_cast<int>(in.below(3));
    // Pieces of 1 to 40 bytes, so a piece boundary can fall on any byte of a short document.
    const std::size_t pieceSize = 1 + in.below(40);
    const std::string document(in.rest());

    job.document = fuzz::freshFolder("placement") / "job";
    fuzz::putFile(job.document, document);

    // 1 << 20 is 1048576, so any document up to that size is read in a single piece for the
    // reference run.
    job.pieceSize = 1 << 20;
    const Printed whole = place(job, variant);
    FUZZ_CHECK(whole.ok, "placing " + shown(document) + " failed: " + whole.error);
    // Only the piece size changes between the two runs, so any difference comes from where the
    // pieces split.
    job.pieceSize = pieceSize;
    const Printed pieces = place(job, variant);
    FUZZ_CHECK(pieces.ok, "placing " + shown(document) + " in pieces failed: " + pieces.error);

    const std::string where = " for " + job.entry + ", pieces of " + std::to_string(pieceSize) + ": " + shown(document);
    FUZZ_CHECK(pieces.bytes == whole.bytes, "printed " + shown(pieces.bytes) + ", whole " + shown(whole.bytes) + where);
    FUZZ_CHECK(pieces.final == whole.final && pieces.font == whole.font, "PrintOut ended otherwise" + where);
    const PlacementOutcome& a = whole.outcome;
    const PlacementOutcome& b = pieces.outcome;
    // The fields of the outcome are compared one by one.
    FUZZ_CHECK(a.windowsOutput == b.windowsOutput && a.splitMode == b.splitMode && a.placed == b.placed &&
                   a.inserted == b.inserted && a.signatureLeft == b.signatureLeft && a.printFailure == b.printFailure,
               "another outcome" + where);
    return 0;
}
