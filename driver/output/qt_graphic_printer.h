#pragma once
// Graphic printing with QPainter on a QPrinter bound to a CUPS queue. Needs a
// QGuiApplication (fonts); without one no document starts.

#include <functional>

#include "driver/output/graphic_printer.h"

class QFont;

namespace quon {

class QtGraphicPrinter final : public IGraphicPrinter {
public:
    // `startGui`, when given, makes the QGuiApplication the first document
    // needs where the program started without one (a command line without a
    // display pays for the windowing only when it prints graphically).
    explicit QtGraphicPrinter(std::function<void()> startGui = {}) : startGui_(std::move(startGui)) {}

    Result<std::unique_ptr<IGraphicDocument>> startDocument(const std::string& printer,
                                                            const PrinterFont& font) override;

private:
    std::function<void()> startGui_;
};

// The Qt font for a stored printer font. A family this machine lacks (such as
// "Courier New Greek") becomes its fixed-pitch font, which has Greek letters;
// a size below 1 point becomes 10.
QFont printerQFont(const PrinterFont& font);

}  // namespace quon
