#pragma once
// Graphic printing as the print output needs it: a document drawn on a
// printer page by page, in twips (1440 to the inch) from the top-left corner
// of the printable area. The Qt implementation (qt_graphic_printer.h) draws
// with QPainter on a QPrinter bound to the CUPS queue; tests may record.

#include <memory>
#include <string>

#include "common/result.h"
#include "driver/output/printer_fonts.h"

namespace quon {

// A picture as loaded from its file: the file's bytes (a BMP for the QR
// picture). Loading it whole means a later rewrite of the file does not
// change a picture already made.
struct Picture {
    std::string bytes;
};

struct TwipsRect {
    double x = 0, y = 0, width = 0, height = 0;
};

// One document being drawn; ending it hands it to the printer as one job.
class IGraphicDocument {
public:
    virtual ~IGraphicDocument() = default;
    virtual double pageHeightTwips() const = 0;
    // The height of one printed line of this text in the document's font.
    virtual double textHeightTwips(const std::string& utf8) const = 0;
    // Loads the background picture; false when it cannot be loaded.
    virtual bool loadBackground(const std::string& path) = 0;
    // Draws the loaded background stretched over the whole page.
    virtual void drawBackground() = 0;
    virtual void newPage() = 0;
    // Prints one line with its top at `topTwips`, from the left margin.
    virtual void printLine(const std::string& utf8, double topTwips) = 0;
    virtual bool drawPicture(const Picture& picture, const TwipsRect& rect) = 0;
    // Ends the document and sends it; an error says why it was not printed.
    virtual Status end() = 0;
};

class IGraphicPrinter {
public:
    virtual ~IGraphicPrinter() = default;
    // A new document on the printer (a device name of the printer list),
    // printing in `font`.
    virtual Result<std::unique_ptr<IGraphicDocument>> startDocument(const std::string& printer,
                                                                    const PrinterFont& font) = 0;
};

}  // namespace quon
