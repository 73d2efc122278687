/*
 * PrintOutput turns one document, handed over in one or more PrintOut calls, into output for the
 * target its output entry names. Port and file targets get each piece written at once through a
 * RawOutput that stays open between calls and is closed on the final call or when another target
 * comes. Printer targets gather the pieces in buffer_ and, on the final call, print them as a raw
 * job or as a drawn graphic document, with the picture placed at the entry's QR rectangle. A
 * failure keeps its text in lastError_.
 */
#include "driver/output/print_out.h"

#include "common/codec.h"
#include "driver/output/graphic_printing.h"
#include "driver/output/print_route.h"
#include "driver/output/printer_charset.h"
#include "driver/output/printer_fonts.h"

namespace quon {

namespace {

constexpr const char* kPrinterMissing = "Δεν βρέθηκε ο εκτυπωτής: ";
constexpr const char* kRoutedToDefault = "Η εκτύπωση θα δρομολογηθεί στον default εκτυπωτή των windows: ";

}  // namespace

PrintOutput::PrintOutput(IPrinterSystem& printers, IGraphicPrinter& graphic, IPrompter& prompter,
                         const std::filesystem::path& appFolder)
    : PrintOutput(printers, graphic, prompter, appFolder, PortMap::loadDefault(appFolder)) {}

PrintOutput::PrintOutput(IPrinterSystem& printers, IGraphicPrinter& graphic, IPrompter& prompter,
                         const std::filesystem::path& appFolder, PortMap ports)
    : printers_(printers),
      graphic_(graphic),
      prompter_(prompter),
      fontsFile_(printerFontsPath(appFolder)),
      ports_(std::move(ports)) {}

std::int16_t PrintOutput::PrintOut(std::string_view entry, std::string_view text, bool more, int append,
                                   const std::optional<Picture>& picture) {
    // The entry is one item of the output list: up to its first ";".
    cls_ctlrProps item = parseOutputItem(entry.substr(0, entry.find(';')));
    std::string outputPart = removeGdiMarker(item.Output);
    // A middle call with nothing to add succeeds before routing, so no port opens and the buffer
    // is untouched; the final call always goes on, even with empty text.
    if (text.empty() && more && !picture) return 0;

    RoutedOutput routed = routeOutput(outputPart);
    // 1 on success, -1 on failure with the reason left in lastError_ by writePortOrFile.
    if (routed.route == PrintRoute::PortOrFile) return writePortOrFile(routed.target, text, more, append) ? 1 : -1;

    buffer_.append(text);
    // More pieces follow, so printing waits for the final call.
    if (more) return 1;

    std::string printer = choosePrinter(win1253ToUtf8(routed.target));
    bool printed = routed.route == PrintRoute::RawPrinter ? printRaw(printer, item, picture)
                                                          : printGraphic(printer, item, picture);
    // Cleared whether printing worked or not, so the next document starts empty.
    buffer_.clear();
    return printed ? 1 : failed(utf8ToWin1253(printer) + ": the document was not printed");
}

void PrintOutput::abandonDocument() {
    buffer_.clear();
    // The next PrintOut opens its target again.
    portOutput_.reset();  // a file keeps what it got; a shared printer's half job is dropped
}

std::int16_t PrintOutput::failed(std::string error) {
    lastError_ = std::move(error);
    return -1;
}

std::string PrintOutput::choosePrinter(const std::string& deviceName) {
    // A device not in the printer list goes to the default printer, and the user is told which.
    if (FindPrinterIndex(printers_, deviceName) >= 0) return deviceName;
    std::string fallback = printers_.defaultPrinter();
    prompter_.message({std::string(kPrinterMissing) + deviceName + "\r\n\r\n" + kRoutedToDefault + fallback,
                       MsgIcon::Information, title_});
    return fallback;
}

bool PrintOutput::printRaw(const std::string& printer, const cls_ctlrProps& item,
                           const std::optional<Picture>& picture) {
    // The raw job is sent before any picture page.
    bool printed = RawPrintToPrinter(printers_, printer, buffer_) == kRawPrintOk;
    // An entry without a QR place has nowhere to put a picture: a page of its
    // own would come out blank with every document.
    if (!picture || item.QRwidth <= 0 || item.QRheight <= 0) return printed;
    // The picture cannot be part of a raw job: it prints as a page of its own.
    auto document = graphic_.startDocument(printer, ReadPrinterFont(fontsFile_, utf8ToWin1253(printer)));
    // A picture page that cannot start makes the result false even when the raw job printed.
    if (!document) return false;
    bool drawn = printPicture(**document, item, picture);
    // True only when the picture page ended well, the picture was drawn and the raw job printed.
    return (*document)->end().ok() && drawn && printed;
}

bool PrintOutput::printGraphic(const std::string& printer, const cls_ctlrProps& item,
                               const std::optional<Picture>& picture) {
    PrinterFont font = ReadPrinterFont(fontsFile_, utf8ToWin1253(printer));
    int position = FindPrinterIndex(printers_, printer);
    // The charset is looked up by the printer's position in the list.
    int charset = position >= 0 ? PrinterCharset(position) : 0;  // 0: the font's own

    auto document = graphic_.startDocument(printer, font);
    if (!document) return false;
    bool drawn = printWimage(**document, item.bgndImage, buffer_, charset);
    // The call comes before && drawn, so the picture is still drawn when the text failed.
    drawn = printPicture(**document, item, picture) && drawn;
    return (*document)->end().ok() && drawn;
}

bool PrintOutput::printPicture(IGraphicDocument& document, const cls_ctlrProps& item,
                               const std::optional<Picture>& picture) {
    return printImageAT(document, picture ? &*picture : nullptr, item.QRposX, item.QRposY, item.QRheight, item.QRwidth);
}

bool PrintOutput::writePortOrFile(const std::string& name, std::string_view text, bool more, int append) {
    // Another target's name closes the open output first.
    if (portOutput_ && portOutput_->name() != name) {
        (void)portOutput_->close();  // a document that never got its final call
        portOutput_.reset();
    }
    if (!portOutput_) {
        // Only append == 1 opens to append.
        auto opened = RawOutput::open(name, append == 1, printers_, ports_);
        if (!opened) {
            failed(opened.error());
            return false;
        }
        portOutput_.emplace(std::move(opened).value());
    }
    Status written = portOutput_->write(text);
    // Closed after a failed write or on the final call; a close error is kept only when the write
    // itself worked, so the first error is the one reported.
    if (!written || !more) {
        Status closed = portOutput_->close();
        portOutput_.reset();
        if (written && !closed) written = closed;
    }
    // failed's -1 is not needed here; it only records the text.
    if (!written) failed(written.error());
    return written.ok();
}

}  // namespace quon
