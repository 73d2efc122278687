#pragma once
// What the printer selection gives the layout editor, and the printer's font
// as the font chooser shows it and as printerNFonts.Dat keeps it. Printer
// names are the platform's (UTF-8, as CUPS has them); Param.ini and
// printerNFonts.Dat hold them as Windows-1253 bytes.

#include <cstdint>
#include <string>

#include "driver/output/printer_fonts.h"

namespace quon {

// The result of the printer selection.
struct clsPRSelect {
    std::string objPrinter;  // the chosen printer's device name
    bool bRawPrint = false;  // "non-graphic printing" was ticked

    bool operator==(const clsPRSelect&) const = default;
};

// What a chosen printer puts into a box's output: "WINR" + name for raw
// printing, "WINP" + name for graphic printing (as shown, UTF-8).
std::string outputForPrinter(const clsPRSelect& choice);

// The key of a printer's font record: its device name in Windows-1253, the
// same key the printing looks the font up with.
std::string printerFontKey(const std::string& printerName);

// A font as the chooser shows and returns it.
struct FontChoice {
    std::string family;  // UTF-8
    double pointSize = 10;
    bool bold = false;
    bool italic = false;
    bool strikethrough = false;
    bool underline = false;

    bool operator==(const FontChoice&) const = default;
};

// The chooser's preset from a stored font: the name without its padding.
FontChoice fontChoiceFor(const PrinterFont& stored);
// The record to store for a chosen font: the size rounded to a whole number
// (halves away from zero, at least 1); `index` is the stored record's own.
PrinterFont fontToStore(const FontChoice& chosen, std::int16_t index);

}  // namespace quon
