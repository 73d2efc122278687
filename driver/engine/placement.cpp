#include "driver/engine/placement.h"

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
        buffer_.append(bytes);
        if (buffer_.size() >= runSize_) flush();
    }
    void finish() override {}

    void flush() {
        if (buffer_.empty()) return;
        if (error_.empty()) {
            Status sent = send_(buffer_);
            if (!sent) error_ = sent.error();
        }
        buffer_.clear();
    }
    const std::string& error() const { return error_; }

private:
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

}  // namespace

bool isWindowsOutput(std::string_view entry) {
    const std::string upper = upperAscii(entry);
    if (upper.find("WIN") != std::string::npos) return true;
    // The printer routes written in their short form ("WIR", "WIP") are
    // printers too, not files to be named after them.
    std::string part = upper.substr(0, upper.find(','));
    for (std::size_t at; (at = part.find(":GDI")) != std::string::npos;) part.erase(at, 4);
    return part.starts_with("WIR") || part.starts_with("WIP");
}

Result<PlacementOutcome> PlaceAndPrint(const PlacementJob& job, PlacementVariant variant, PlacementPorts& ports) {
    const VariantRules rules = rulesOf(variant);
    PlacementOutcome outcome;
    const bool windows = isWindowsOutput(job.entry);
    const bool gdi = windows && upperAscii(job.entry).find(":GDI") != std::string::npos;
    outcome.windowsOutput = windows;

    std::string signature = rules.breaksSignature ? SignLines(job.signature, job.signLinesMode) : job.signature;
    if (gdi && rules.gdiConvertsSignature) signature = dosToWinGreek(signature);

    auto learned = learnDocument(job, gdi, signature);
    if (!learned) return Result<PlacementOutcome>::failure(learned.error());
    const DocumentFacts& facts = *learned;
    const TextFacts& text = facts.text;

    // Split markers are filled only in a text that holds no full placeholder;
    // a first "$*" without a number after it ends the filling at once.
    const bool fillsSplitMarkers = text.hasSplitMarkerStart && !text.hasPlaceholderEnd;
    outcome.splitMode = fillsSplitMarkers && splitMarkerCount(text.afterFirstSplitStart).has_value();
    const bool replacesMarkers = !fillsSplitMarkers && (text.hasFullPlaceholder || (!windows && text.hasDosLabel));
    outcome.placed = !outcome.splitMode && (signature.empty() || text.hasSignature || replacesMarkers);
    outcome.inserted = facts.documentBytes > 0 && !outcome.splitMode && !outcome.placed;

    // The output.
    int sentToPrintOut = 0;
    OutputSink sink(job.pieceSize, [&](std::string_view bytes) -> Status {
        if (!windows) return ports.raw.write(bytes);
        ports.printOut.PrintOut(job.entry, bytes, true, sentToPrintOut++ > 0 ? 1 : 0, {});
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

    // The chain, from the printed text to the output.
    std::unique_ptr<InsertionStage> insertion;
    ByteStage* toOutput = &sink;
    if (outcome.inserted) {
        std::string inserted(kCrLf);
        if (windows) {
            inserted += signature;
        } else {
            inserted += wrapSignature(signature, job.st, job.en);
            if (rules.qrLinesAfterInsertion) {
                inserted.append(kCrLf).append(QrLines(job.qrData, job.signLinesMode, job.st, job.en));
                inserted.append(kCrLf).append(kCrLf);
            }
        }
        // Without markers the text is printed as it is, so its facts hold here.
        insertion = std::make_unique<InsertionStage>(sink, text.printedEnd, std::move(inserted));
        toOutput = insertion.get();
    }

    std::unique_ptr<SplitMarkerStage> splitMarkers;
    std::unique_ptr<StreamReplacer> dosLabel;
    std::unique_ptr<StreamReplacer> placeholder;
    ByteStage* markers = nullptr;
    if (fillsSplitMarkers) {
        splitMarkers = std::make_unique<SplitMarkerStage>(*toOutput, signature, rules.splitRestLimit);
        markers = splitMarkers.get();
    } else {
        ByteStage* afterPlaceholder = toOutput;
        if (!windows && !signature.empty()) {
            const bool codes = rules.labelFrameFromCodes && !(job.st == 0 && job.en == 0);
            std::string framed = code(codes ? job.st : kLabelFrameStart) + std::string(kDosLabel) + " " + signature +
                                 code(codes ? job.en : kLabelFrameEnd);
            dosLabel = std::make_unique<StreamReplacer>(std::string(kDosLabel), std::move(framed), *toOutput);
            afterPlaceholder = dosLabel.get();
        }
        std::string filled = !windows && rules.wrapsPlaceholder ? wrapSignature(signature, job.st, job.en) : signature;
        placeholder = std::make_unique<StreamReplacer>(std::string(kFullPlaceholder), std::move(filled), *afterPlaceholder);
        markers = placeholder.get();
    }
    PrintedTextStage printed(*markers, gdi, facts.hiddenBlock);

    auto read = feedDocument(job.document, job.pieceSize, printed);
    auto fail = [&](const std::string& error) {
        if (!windows) ports.raw.close();
        return Result<PlacementOutcome>::failure(error);
    };
    if (!read) return fail(read.error());

    const std::string_view pieceEnd = windows ? std::string_view() : kRawPieceEnd;
    if (facts.documentBytes > 0) sink.push(pieceEnd);
    if (splitMarkers) outcome.signatureLeft = splitMarkers->rest();
    // What split markers left of the signature, or the signature of an empty document.
    const std::string* after = nullptr;
    if (outcome.splitMode && !outcome.signatureLeft.empty()) after = &outcome.signatureLeft;
    if (!outcome.splitMode && !outcome.placed && facts.documentBytes == 0) after = &signature;
    if (after) {
        sink.push(*after);
        sink.push(pieceEnd);
    }
    sink.flush();
    if (!sink.error().empty()) return fail(sink.error());

    if (!windows) {
        Status closed = ports.raw.close();
        if (!closed) return Result<PlacementOutcome>::failure(closed.error());
        if (rules.runsPrinterBatch) RunPrinterBatch(job.entry, ports.processes);
    } else {
        const fs::path picture = rules.printsQrPicture ? job.qrPicture : fs::path();
        ports.printOut.PrintOut(job.entry, "", false, sentToPrintOut > 0 ? 1 : 0, picture);
    }
    return outcome;
}

}  // namespace quon
