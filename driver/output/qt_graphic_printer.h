#pragma once
// Graphic printing with QPainter on a QPrinter bound to a CUPS queue. Needs a
// QGuiApplication (fonts); without one no document starts.
//
// Qt asks CUPS about the queue on its own connection, which has no bound: a
// print server that takes the connection and never answers would hold the
// program for minutes. So the queue is first looked up on a bounded
// connection, and a server that does not list it in time prints nothing.

#include <functional>
#include <string>

#include "driver/output/graphic_printer.h"

class QFont;

namespace quon {

class QtGraphicPrinter final : public IGraphicPrinter {
public:
    // `startGui`, when given, makes the QGuiApplication the first document
    // needs where the program started without one (a command line without a
    // display pays for the windowing only when it prints graphically).
    // `queueListed`, when given, tells within a bounded wait whether the
    // print server lists a queue; a queue it does not list starts no document.
    explicit QtGraphicPrinter(std::function<void()> startGui = {},
                              std::function<bool(const std::string&)> queueListed = {})
        : startGui_(std::move(startGui)), queueListed_(std::move(queueListed)) {}

    Result<std::unique_ptr<IGraphicDocument>> startDocument(const std::string& printer,
                                                            const PrinterFont& font) override;

private:
    std::function<void()> startGui_;
    std::function<bool(const std::string&)> queueListed_;
};

// The Qt font for a stored printer font. A family this machine lacks (such as
// "Courier New Greek") becomes its fixed-pitch font, which has Greek letters;
// a size below 1 point becomes 10.
QFont printerQFont(const PrinterFont& font);

}  // namespace quon
