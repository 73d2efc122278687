/*
 * Splits the document text at CR LF, decodes each line for the printer's charset and prints it on
 * an IGraphicDocument, keeping the vertical position in twips. When the next line would run past
 * the page height, a new page starts, the position returns to 0 and the background is drawn again.
 * printImageAT only passes a rectangle on to drawPicture.
 */
#include "driver/output/graphic_printing.h"

#include <cmath>
#include <filesystem>
#include <system_error>

#include "common/paths.h"
#include "driver/output/printer_charset.h"

namespace quon {

std::vector<std::string> splitAtCrLf(std::string_view text) {
    std::vector<std::string> lines;
    // An empty text gives no lines rather than one empty line, so nothing is printed.
    if (text.empty()) return lines;
    std::size_t start = 0;
    while (true) {
        std::size_t end = text.find("\r\n", start);
        // On the last piece end is npos, so end - start exceeds what is left and substr stops at
        // the end: "a\r\n" gives "a" and "".
        lines.emplace_back(text.substr(start, end - start));
        if (end == std::string_view::npos) break;
        start = end + 2;
    }
    return lines;
}

bool lineNeedsNewPage(double pageHeight, double position, double lineHeight) {
    auto hundreds = [](double twips) { return std::lround(twips / 100.0); };
    return hundreds(pageHeight) < hundreds(position) + hundreds(lineHeight);
}

bool printWimage(IGraphicDocument& oPrinter, const std::string& fPicture, std::string_view sTEXT, int charset) {
    std::vector<std::string> lines = splitAtCrLf(sTEXT);

    // The picture of an output entry (Param.ini's, Windows-1253) by its file-system name.
    const std::string picture = fileSystemName(fPicture);
    std::error_code ec;
    // A missing path, something that is not a regular file or a failed load all print without a
    // background; the error_code overload keeps is_regular_file from throwing.
    bool hasBackground = !picture.empty() && std::filesystem::is_regular_file(picture, ec) &&
                         oPrinter.loadBackground(picture);
    if (hasBackground) oPrinter.drawBackground();

    double position = 0;
    for (const std::string& line : lines) {
        std::string text = decodeForCharset(line, charset);
        double lineHeight = oPrinter.textHeightTwips(text);
        if (lineNeedsNewPage(oPrinter.pageHeightTwips(), position, lineHeight)) {
            oPrinter.newPage();
            position = 0;
            if (hasBackground) oPrinter.drawBackground();
        }
        oPrinter.printLine(text, position);
        position += lineHeight;
    }
    // The result is true on every path.
    return true;
}

bool printImageAT(IGraphicDocument& oPrinter, const Picture* oPicture, double xPos, double yPos, double pHeight,
                  double pWidth) {
    // No picture counts as success.
    if (!oPicture) return true;
    // The rectangle takes width before height, while the parameters come height before width.
    return oPrinter.drawPicture(*oPicture, TwipsRect{xPos, yPos, pWidth, pHeight});
}

}  // namespace quon
