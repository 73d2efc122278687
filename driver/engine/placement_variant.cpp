/*
 * Maps each placement variant to the fixed rule switches the shared placement consults; ExecuteAll
 * is also the fallback for any other value. The variants differ in whether the signature is broken
 * into lines, which part of the entry names the raw file, and how the DOS label is framed. They
 * also differ in whether the ".bat" hook runs, QR text lines follow an insertion, and the QR
 * picture prints.
 */
#include "driver/engine/placement_variant.h"

namespace quon {

VariantRules rulesOf(PlacementVariant variant) {
    switch (variant) {
        case PlacementVariant::ExecuteAllCmd:
            // Only ExecuteAllCmd wraps the full placeholder in the codes, writes to the whole
            // entry, always frames the label with (15, 18) and skips the hook.
            return {.breaksSignature = false,
                    .rawTargetUpToComma = false,
                    .wrapsPlaceholder = true,
                    .labelFrameFromCodes = false,
                    .qrLinesAfterInsertion = true,
                    .gdiConvertsSignature = true,
                    .setsDocumentFont = true,
                    .runsPrinterBatch = false,
                    // A command-line document is signed: on a printer it carries its QR code too.
                    .printsQrPicture = true,
                    .splitRestLimit = 90};
        // The out-of-order variant prints no QR text lines or picture and leaves the signature
        // unconverted on ":GDI" outputs.
        case PlacementVariant::ExecuteAllBoxOff:
            return {.breaksSignature = false,
                    .rawTargetUpToComma = true,
                    .wrapsPlaceholder = false,
                    .labelFrameFromCodes = true,
                    .qrLinesAfterInsertion = false,
                    .gdiConvertsSignature = false,
                    .setsDocumentFont = true,
                    .runsPrinterBatch = true,
                    .printsQrPicture = false,
                    .splitRestLimit = 90};
        case PlacementVariant::Reprint:
            // Only Reprint keeps 77 characters of the signature after each split marker; the
            // others keep 90.
            return {.breaksSignature = false,
                    .rawTargetUpToComma = true,
                    .wrapsPlaceholder = false,
                    .labelFrameFromCodes = true,
                    .qrLinesAfterInsertion = true,
                    .gdiConvertsSignature = false,
                    .setsDocumentFont = true,
                    .runsPrinterBatch = true,
                    .printsQrPicture = true,
                    .splitRestLimit = 77};
        case PlacementVariant::ExecuteAll:
        default:
            return {.breaksSignature = true,
                    .rawTargetUpToComma = true,
                    .wrapsPlaceholder = false,
                    .labelFrameFromCodes = true,
                    .qrLinesAfterInsertion = true,
                    .gdiConvertsSignature = true,
                    .setsDocumentFont = false,
                    .runsPrinterBatch = true,
                    .printsQrPicture = true,
                    .splitRestLimit = 90};
    }
}

}  // namespace quon
