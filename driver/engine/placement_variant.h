#pragma once
// The jobs that print share one placement; these are the points where they
// differ.

#include <cstddef>

namespace quon {

enum class PlacementVariant {
    ExecuteAll,        // a spool job signed by the device
    ExecuteAllCmd,     // the command-line (or FTP) document
    ExecuteAllBoxOff,  // a spool job while the device is out of order
    Reprint,           // a document printed again from the history
};

struct VariantRules {
    bool breaksSignature;        // the signature goes through SignLines first
    bool rawTargetUpToComma;     // the raw file is the entry up to its first ","; else the whole entry
    bool wrapsPlaceholder;       // raw output: the full placeholder gets st, S, en
    bool labelFrameFromCodes;    // the DOS label's frame is (st, en) unless both are 0; else always (15, 18)
    bool qrLinesAfterInsertion;  // raw output: QR text lines under an inserted signature
    bool gdiConvertsSignature;   // ":GDI" outputs also put S into Windows Greek
    bool setsDocumentFont;       // Windows output: the default printer's font first
    bool runsPrinterBatch;       // the entry's ".bat" hook after raw output
    bool printsQrPicture;        // the QR picture in the final PrintOut
    std::size_t splitRestLimit;  // what is kept of S after each split marker
};

VariantRules rulesOf(PlacementVariant variant);

}  // namespace quon
