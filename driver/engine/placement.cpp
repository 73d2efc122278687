#include "driver/engine/placement.h"

#include <algorithm>
#include <memory>
#include <optional>

#include "common/number_text.h"
#include "driver/engine/placement_text.h"
#include "driver/engine/sign_lines.h"
#include "driver/greek/greek437g.h"

namespace quon {
namespace fs = std::filesystem;

namespace {

constexpr int kLabelFrameStart = 15;
constexpr int kLabelFrameEnd = 18;
constexpr std::string_view kRawPieceEnd = "\r";

char code(int value) { return static_cast<char>(static_cast<unsigned char>(value)); }

// Collects the printed bytes into runs of about a piece and hands each run to
// the output; the first error is kept and what follows it is dropped.
class OutputSink : public ByteStage {
public:
    OutputSink(std::size_t runSize, std::function<Status(std::string_view)> send)
        : runSize_(runSize), send_(std::move(send)) {}

    void push(std::string_view bytes) override {
        if (buffer_.size() + bytes.size() < runSize_) {
            // Grown to a run at most: never to twice what it holds.
            if (buffer_.size() + bytes.size() > buffer_.capacity())
                buffer_.reserve(std::min(runSize_, 2 * (buffer_.size() + bytes.size())));
            buffer_.append(bytes);
            return;
        }
        // A run is complete: what was collected goes first, then these bytes
        // as they are, never gathered into one buffer with it.
        flush();
        sendRun(bytes);
    }
    void finish() override {}

    void flush() {
        sendRun(buffer_);
        buffer_.clear();
    }
    const std::string& error() const { return error_; }

private:
    void sendRun(std::string_view bytes) {
        if (bytes.empty() || !error_.empty()) return;
        Status sent = send_(bytes);
        if (!sent) error_ = sent.error();
    }

    std::size_t runSize_;
    std::function<Status(std::string_view)> send_;
    std::string buffer_;
    std::string error_;
};

// Reads the document through `head`, piece by piece; the number of bytes read.
Result<std::uint64_t> feedDocument(const fs::path& document, std::size_t pieceSize, ByteStage& head) {
    PieceReader reader(document, pieceSize);
    if (!reader.isOpen()) return Result<std::uint64_t>::failure(reader.error());
    std::uint64_t bytes = 0;
    std::string piece;
    while (reader.next(piece)) {
        bytes += piece.size();
        head.push(piece);
    }
    head.finish();
    if (!reader.error().empty()) return Result<std::uint64_t>::failure(document.string() + ": " + reader.error());
    return bytes;
}

struct DocumentFacts {
    TextFacts text;
    std::optional<HiddenBlock> hiddenBlock;
    std::uint64_t documentBytes = 0;
};

// The first reading: what the printed text holds, with its hidden block cut.
Result<DocumentFacts> learnDocument(const PlacementJob& job, bool gdi, const std::string& signature) {
    DocumentFacts facts;
    TextFactsStage uncut(signature);
    PrintedTextStage finding(uncut, gdi, std::nullopt);
    auto read = feedDocument(job.document, job.pieceSize, finding);
    if (!read) return Result<DocumentFacts>::failure(read.error());
    facts.documentBytes = *read;
    facts.hiddenBlock = finding.foundBlock();
    if (!facts.hiddenBlock) {
        facts.text = uncut.facts();
        return facts;
    }
    TextFactsStage cut(signature);
    PrintedTextStage cutting(cut, gdi, facts.hiddenBlock);
    read = feedDocument(job.document, job.pieceSize, cutting);
    if (!read) return Result<DocumentFacts>::failure(read.error());
    facts.text = cut.facts();
    return facts;
}

// Split markers are filled only in a text that holds no full placeholder.
bool fillsSplitMarkers(const TextFacts& text) { return text.hasSplitMarkerStart && !text.hasPlaceholderEnd; }

// Where the signature goes, known before the document is printed.
PlacementOutcome decide(const DocumentFacts& facts, bool windows, const std::string& signature) {
    const TextFacts& text = facts.text;
    PlacementOutcome outcome;
    outcome.windowsOutput = windows;
    // A first "$*" without a number after it ends the filling at once.
    outcome.splitMode = fillsSplitMarkers(text) && splitMarkerCount(text.afterFirstSplitStart).has_value();
    const bool markerTakesIt = !fillsSplitMarkers(text) && (text.hasFullPlaceholder || (!windows && text.hasDosLabel));
    // An empty signature is held by any text: an unsigned document gets nothing inserted.
    outcome.placed = !outcome.splitMode && (signature.empty() || text.hasSignature || markerTakesIt);
    outcome.inserted = facts.documentBytes > 0 && !outcome.splitMode && !outcome.placed;
    return outcome;
}

// What goes after the last printed character: a line end and the signature;
// on raw outputs framed by the control codes, and with the QR lines under it
// where the job prints them.
std::string insertedText(const PlacementJob& job, const VariantRules& rules, bool windows,
                         const std::string& signature) {
    std::string text(kCrLf);
    if (windows) return text + signature;
    text += wrapSignature(signature, job.st, job.en);
    if (rules.qrLinesAfterInsertion) {
        text.append(kCrLf).append(QrLines(job.qrData, job.signLinesMode, job.st, job.en));
        text.append(kCrLf).append(kCrLf);
    }
    return text;
}

// The DOS label with the signature after it, framed by its own rule: the
// control codes unless both are 0 (one of them may be 0), else 15 and 18.
std::string labelledSignature(const PlacementJob& job, const VariantRules& rules, const std::string& signature) {
    const bool codes = rules.labelFrameFromCodes && !(job.st == 0 && job.en == 0);
    return code(codes ? job.st : kLabelFrameStart) + std::string(kDosLabel) + " " + signature +
           code(codes ? job.en : kLabelFrameEnd);
}

}  // namespace

bool isWindowsOutput(std::string_view entry) { return upperAscii(entry).find("WIN") != std::string::npos; }

Result<PlacementOutcome> PlaceAndPrint(const PlacementJob& job, PlacementVariant variant, PlacementPorts& ports) {
    const VariantRules rules = rulesOf(variant);
    const bool windows = isWindowsOutput(job.entry);
    const bool gdi = windows && upperAscii(job.entry).find(":GDI") != std::string::npos;

    std::string signature = rules.breaksSignature ? SignLines(job.signature, job.signLinesMode) : job.signature;
    if (gdi && rules.gdiConvertsSignature) signature = dosToWinGreek(signature);

    auto learned = learnDocument(job, gdi, signature);
    if (!learned) return Result<PlacementOutcome>::failure(learned.error());
    const DocumentFacts& facts = *learned;
    PlacementOutcome outcome = decide(facts, windows, signature);

    // The output. A document that PrintOut does not finish is abandoned
    // there, whichever way the run ends.
    int sentToPrintOut = 0;
    bool printOutFinished = !windows;
    struct AbandonUnfinished {
        IPrintOut& printOut;
        const bool& finished;
        ~AbandonUnfinished() {
            if (!finished) printOut.abandonDocument();
        }
    } abandonUnfinished{ports.printOut, printOutFinished};
    OutputSink sink(job.pieceSize, [&](std::string_view bytes) -> Status {
        if (!windows) return ports.raw.write(bytes);
        if (ports.printOut.PrintOut(job.entry, bytes, true, sentToPrintOut++ > 0 ? 1 : 0, {}) < 0)
            return Status::failure(ports.printOut.lastError());
        return success();
    });
    if (!windows) {
        const std::string target = rules.rawTargetUpToComma ? job.entry.substr(0, job.entry.find(',')) : job.entry;
        Status opened = ports.raw.open(target);
        if (!opened) return Result<PlacementOutcome>::failure(opened.error());
    } else if (rules.setsDocumentFont) {
        ports.printOut.setDefaultPrinterFont(kDocumentFontName, kDocumentFontPoints);
    }
    if (ports.showStatus) ports.showStatus(kPrintingStatus);

    // The chain from the document to the output: the printed text, its
    // markers filled, the signature inserted where no marker took it.
    std::unique_ptr<InsertionStage> insertion;
    ByteStage* toOutput = &sink;
    if (outcome.inserted) {
        // Without markers the text is printed as it is, so its facts hold here.
        insertion = std::make_unique<InsertionStage>(sink, facts.text.printedEnd,
                                                     insertedText(job, rules, windows, signature));
        toOutput = insertion.get();
    }
    std::unique_ptr<SplitMarkerStage> splitMarkers;
    std::unique_ptr<StreamReplacer> dosLabel;
    std::unique_ptr<StreamReplacer> placeholder;
    ByteStage* markers = nullptr;
    if (fillsSplitMarkers(facts.text)) {
        splitMarkers = std::make_unique<SplitMarkerStage>(*toOutput, signature, rules.splitRestLimit);
        markers = splitMarkers.get();
    } else {
        ByteStage* afterPlaceholder = toOutput;
        // The label keeps its frame on an unsigned document too: only the
        // signature after it is empty.
        if (!windows) {
            dosLabel = std::make_unique<StreamReplacer>(std::string(kDosLabel),
                                                        labelledSignature(job, rules, signature), *toOutput);
            afterPlaceholder = dosLabel.get();
        }
        std::string filled = !windows && rules.wrapsPlaceholder ? wrapSignature(signature, job.st, job.en) : signature;
        placeholder = std::make_unique<StreamReplacer>(std::string(kFullPlaceholder), std::move(filled),
                                                       *afterPlaceholder);
        markers = placeholder.get();
    }
    PrintedTextStage printed(*markers, gdi, facts.hiddenBlock);

    auto fail = [&](const std::string& error) {
        // The placement's own error is the one to report, not the closing's.
        if (!windows) (void)ports.raw.close();
        return Result<PlacementOutcome>::failure(error);
    };
    auto read = feedDocument(job.document, job.pieceSize, printed);
    if (!read) return fail(read.error());

    // A raw output ends the document with one CR; then comes what split
    // markers left of the signature, or the signature of an empty document.
    const std::string_view rawEnd = windows ? std::string_view() : kRawPieceEnd;
    if (facts.documentBytes > 0) sink.push(rawEnd);
    if (splitMarkers) outcome.signatureLeft = splitMarkers->rest();
    const std::string* after = nullptr;
    if (outcome.splitMode && !outcome.signatureLeft.empty()) after = &outcome.signatureLeft;
    if (!outcome.splitMode && !outcome.placed && facts.documentBytes == 0) after = &signature;
    if (after) {
        sink.push(*after);
        sink.push(rawEnd);
    }
    sink.flush();
    if (!sink.error().empty()) {
        if (!windows) return fail(sink.error());
        outcome.printFailure = sink.error();
        return outcome;
    }

    if (!windows) {
        Status closed = ports.raw.close();
        if (!closed) return Result<PlacementOutcome>::failure(closed.error());
        if (rules.runsPrinterBatch) RunPrinterBatch(job.entry, ports.processes);
    } else {
        const fs::path picture = rules.printsQrPicture ? job.qrPicture : fs::path();
        printOutFinished = true;  // the final call ends the document, printed or not
        if (ports.printOut.PrintOut(job.entry, "", false, sentToPrintOut > 0 ? 1 : 0, picture) < 0)
            outcome.printFailure = ports.printOut.lastError();
    }
    return outcome;
}

}  // namespace quon
