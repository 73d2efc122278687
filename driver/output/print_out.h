#pragma once
// PrintOut: the one entry point through which the signing jobs print on
// Windows-style outputs (entries whose output part contains "WIN"). The texts
// of one document arrive over several calls with `more` set and are printed
// at the final call:
//
//   "WINR"/"WIR" + printer   collected, then sent as one raw job; a picture
//                            is printed as a separate graphic page
//   "WINP"/"WIP" + printer   collected, then drawn in the printer's font and
//                            character set over the entry's background
//                            picture, with the picture at the QR rectangle
//   anything else            a port or file, written as each call comes
//
// A printer the system does not have is reported and replaced by the default
// printer.

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "common/prompter.h"
#include "driver/output/graphic_printer.h"
#include "driver/output/output_item.h"
#include "driver/output/printer_system.h"
#include "driver/output/raw_output.h"

namespace quon {

class PrintOutput {
public:
    // `appFolder`: the program folder, whose printerNFonts.Dat gives each
    // printer's font and whose printerPorts.ini maps the port names.
    PrintOutput(IPrinterSystem& printers, IGraphicPrinter& graphic, IPrompter& prompter,
                const std::filesystem::path& appFolder);
    PrintOutput(IPrinterSystem& printers, IGraphicPrinter& graphic, IPrompter& prompter,
                const std::filesystem::path& appFolder, PortMap ports);

    // entry: an output entry (Windows-1253 bytes); text: bytes to print, may be
    // empty; more: true while a document is being collected, false for its
    // final call; append: 1 to add to a port or file, 0 to replace it;
    // picture: printed at the entry's QR rectangle at the final call.
    // 1 printed, 0 nothing to do, -1 after an error (PrintOut shows none; the
    // job reports lastError()).
    std::int16_t PrintOut(std::string_view entry, std::string_view text, bool more, int append,
                          const std::optional<Picture>& picture = std::nullopt);

    // The title of the missing-printer message.
    void setTitle(std::string title) { title_ = std::move(title); }
    // The texts collected for the document not yet printed.
    const std::string& collected() const { return buffer_; }
    // Forgets a document that will not get its final call (its job failed
    // half-way): its collected text, and a port or file left open for it.
    void abandonDocument();
    // Why the last PrintOut that answered -1 failed, for the job to report.
    const std::string& lastError() const { return lastError_; }

private:
    std::int16_t failed(std::string error);
    std::string choosePrinter(const std::string& deviceName);
    bool printRaw(const std::string& deviceName, const cls_ctlrProps& item, const std::optional<Picture>& picture);
    bool printGraphic(const std::string& deviceName, const cls_ctlrProps& item, const std::optional<Picture>& picture);
    bool printPicture(IGraphicDocument& document, const cls_ctlrProps& item, const std::optional<Picture>& picture);
    bool writePortOrFile(const std::string& name, std::string_view text, bool more, int append);

    IPrinterSystem& printers_;
    IGraphicPrinter& graphic_;
    IPrompter& prompter_;
    std::filesystem::path fontsFile_;
    PortMap ports_;
    std::string title_ = "QuonDriver";
    std::string buffer_;  // the document being collected, for the printer routes
    std::string lastError_;
    // A port or file stays open over the calls of one document, so that the
    // whole document reaches it (and a shared printer gets it as one job).
    std::optional<RawOutput> portOutput_;
};

}  // namespace quon
