// printerNFonts.Dat: a printer's font is looked up by its device name, then
// saved anew. What was saved must be what the next look-up finds, and every
// other record stays as it was.

#include <string>

#include "common/number_text.h"
#include "driver/output/printer_fonts.h"
#include "fuzz/fuzz_support.h"

using namespace quon;
using fuzz::shown;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz::FuzzBytes in(data, size);
    const std::string key(in.until('\n'));
    PrinterFont font;
    font.index = static_cast<std::int16_t>(in.byte() | in.byte() << 8);
    font.size = static_cast<std::int16_t>(in.byte() | in.byte() << 8);
    const std::uint8_t styles = in.byte();
    font.bold = styles & 1;
    font.italic = styles & 2;
    font.strikethrough = styles & 4;
    font.underline = styles & 8;
    // The name as a record holds it: 50 bytes, padded with spaces.
    font.name = std::string(in.until('\n')).substr(0, kPrinterFontNameWidth);
    font.name.resize(kPrinterFontNameWidth, ' ');
    const std::string before(in.rest());

    const auto file = printerFontsPath(fuzz::freshFolder("fonts"));
    fuzz::putFile(file, before);
    const PrinterFont found = ReadPrinterFont(file, key);
    for (std::size_t at = 0; at + kPrinterFontRecordSize <= before.size(); at += kPrinterFontRecordSize)
        (void)decodePrinterFont(std::string_view(before).substr(at, kPrinterFontRecordSize));
    (void)found;

    const Status saved = SavePrinterFont(file, key, font);
    FUZZ_CHECK(saved.ok(), "not saved: " + saved.error());
    const PrinterFont again = ReadPrinterFont(file, key);
    FUZZ_CHECK(again == font, "the font saved for " + shown(key) + " is not found again in " +
                                  shown(fuzz::fileBytes(file)));

    // Only one record changed or was added.
    const std::string after = fuzz::fileBytes(file);
    FUZZ_CHECK(after.size() >= before.size() && after.size() <= before.size() + kPrinterFontRecordSize,
               "the file went from " + std::to_string(before.size()) + " to " + std::to_string(after.size()) +
                   " bytes");
    std::size_t changed = 0;
    for (std::size_t at = 0; at + kPrinterFontRecordSize <= before.size(); at += kPrinterFontRecordSize)
        if (before.compare(at, kPrinterFontRecordSize, after, at, kPrinterFontRecordSize) != 0) ++changed;
    FUZZ_CHECK(changed <= 1, std::to_string(changed) + " records changed by one save");
    return 0;
}
