#pragma once
// Signature placement and document output: after a document has been signed
// (or found not to need a signature) the engine prints it with the signature
// at the document's markers or, when it has none, after its last printed
// character, and sends it to its output entry: raw to a port, shared printer
// or file, or through PrintOut to a printer.
//
// The document is read piece by piece but placed as one text: a marker that
// straddles two pieces is found, and a signature without markers goes after
// the document's last printed character. To know before printing where the
// signature goes, the document is read once to learn its markers (twice when
// it has a hidden block) and once more to print it; memory stays bounded by
// the piece size.

#include <cstddef>
#include <filesystem>
#include <functional>
#include <string>
#include <string_view>

#include "common/platform.h"
#include "common/result.h"
#include "common/text_file.h"
#include "driver/engine/placement_ports.h"
#include "driver/engine/placement_variant.h"

namespace quon {

// Shown in the status label while a document prints.
inline constexpr const char* kPrintingStatus = "Εκτύπωση Παραστατικού";
// The font of a command-line, out-of-order or reprinted document on a printer.
inline constexpr const char* kDocumentFontName = "Courier New Greek";
inline constexpr int kDocumentFontPoints = 10;

struct PlacementJob {
    std::filesystem::path document;  // the spool file or the command-line document
    std::string entry;               // the output entry E
    // The signature as the job has it: the device's 77-character line (the
    // ExecuteAll variant breaks it into lines itself), the out-of-order text,
    // or empty for a document that is not signed: then nothing is inserted.
    std::string signature;
    std::string qrData;  // printed as text lines under an inserted signature
    int st = 0;          // the control codes around the signature ("Sst", "Sen")
    int en = 0;
    int signLinesMode = 0;            // "SIN": 0, 1 or 2
    std::filesystem::path qrPicture;  // for a printer output: the QR picture, or empty for none
    std::size_t pieceSize = kPieceSize;
};

struct PlacementPorts {
    IRawOutput& raw;
    IPrintOut& printOut;
    IProcessRunner& processes;
    std::function<void(const std::string&)> showStatus;  // the status label; may be empty
};

// What a run did with the signature.
struct PlacementOutcome {
    bool windowsOutput = false;  // through PrintOut, not raw
    bool splitMode = false;      // split markers took the signature
    bool placed = false;         // a placeholder, label or the text itself held it
    bool inserted = false;       // it went after the last printed character
    std::string signatureLeft;   // what split markers left, printed after the document
    // Why PrintOut did not print the document (whole or in part); empty when
    // it did. Raw outputs fail the run instead.
    std::string printFailure;
};

// Windows output (PrintOut) when the entry, upper-cased, contains "WIN"; raw
// output otherwise: "wipe.txt" is a file. PrintOut's short printer routes
// ("WIR", "WIP") count only inside such an entry ("WINWIRHP").
bool isWindowsOutput(std::string_view entry);

// Places the signature into the document and prints it. An output that
// cannot be opened or written, or a document that cannot be read, is an
// error for the calling job's clean-up; a failed PrintOut ends the hand-over
// and is told in `printFailure`. However the run ends, PrintOut never keeps
// text of this document for the next one.
Result<PlacementOutcome> PlaceAndPrint(const PlacementJob& job, PlacementVariant variant, PlacementPorts& ports);

}  // namespace quon
