/*
 * Turns a printer selection into a box's output string and converts a font between the chooser's
 * form and the stored record. The chooser works with a UTF-8 family and a fractional size; the
 * record keeps a Windows-1253 name and a whole 16-bit size. fontChoiceFor and fontToStore run in
 * opposite directions: the stored name is trimmed and decoded, and the chosen family is encoded
 * back.
 */
#include "driver/params/printer_choice.h"

#include <cmath>
#include <limits>

#include "common/codec.h"

namespace quon {

std::string outputForPrinter(const clsPRSelect& choice) {
    // The four-character prefix is followed directly by the name with no separator, e.g. raw
    // printing on "Lab" gives "WINRLab".
    return (choice.bRawPrint ? "WINR" : "WINP") + choice.objPrinter;
}

std::string printerFontKey(const std::string& printerName) { return utf8ToWin1253(printerName); }

FontChoice fontChoiceFor(const PrinterFont& stored) {
    FontChoice choice;
    std::string name = stored.name;
    // The record pads the name with spaces; the chooser must see the name itself.
    while (!name.empty() && name.back() == ' ') name.pop_back();
    choice.family = win1253ToUtf8(name);
    choice.pointSize = stored.size;
    choice.bold = stored.bold;
    choice.italic = stored.italic;
    choice.strikethrough = stored.strikethrough;
    choice.underline = stored.underline;
    return choice;
}

PrinterFont fontToStore(const FontChoice& chosen, std::int16_t index) {
    PrinterFont font;
    font.index = index;
    font.name = utf8ToWin1253(chosen.family);
    // std::round takes halves away from zero: 10.5 becomes 11, while 0.4 becomes 0 and the next
    // line raises it to 1.
    double size = std::round(chosen.pointSize);
    if (!(size >= 1)) size = 1;  // also a size that is not a number
    // Clamped before the cast, since converting a double above 32767 to int16_t would be undefined
    // behaviour.
    if (size > std::numeric_limits<std::int16_t>::max()) size = std::numeric_limits<std::int16_t>::max();
    font.size = static_cast<std::int16_t>(size);
    font.bold = chosen.bold;
    font.italic = chosen.italic;
    font.strikethrough = chosen.strikethrough;
    font.underline = chosen.underline;
    return font;
}

}  // namespace quon
