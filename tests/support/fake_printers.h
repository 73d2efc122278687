#pragma once
// Stand-ins for the printing platform: a printer list that records raw jobs,
// a graphic printer that records what is drawn, and one that prints nothing.
// The real ones are tested against a private CUPS in output_cups_test.

#include <memory>
#include <string>
#include <vector>

#include "driver/output/graphic_printer.h"
#include "driver/output/printer_system.h"

namespace quon::testing {

struct RawJob {
    std::string printer;
    std::string data;
};

class FakePrinterSystem final : public IPrinterSystem {
public:
    std::vector<std::string> printers;
    std::string defaultName;
    std::vector<RawJob> jobs;
    int nextResult = kRawPrintOk;

    std::vector<std::string> printerNames() override { return printers; }
    std::string defaultPrinter() override { return defaultName; }
    int rawJob(const std::string& printer, std::string_view data) override {
        jobs.push_back({printer, std::string(data)});
        return nextResult;
    }
    int rawJobOnServer(const std::string& host, const std::string& queue, std::string_view data) override {
        jobs.push_back({"\\\\" + host + "\\" + queue, std::string(data)});
        return nextResult;
    }
};

// One drawn document: what was asked of it, in order.
struct DrawnDocument {
    std::string printer;
    PrinterFont font;
    std::vector<std::string> steps;  // "background", "page", "line <top>: <text>", "picture x,y,w,h"
    bool ended = false;
    int pages() const {
        int n = 1;
        for (const auto& s : steps) n += s == "page";
        return n;
    }
};

class RecordingGraphicPrinter final : public IGraphicPrinter {
public:
    double pageHeight = 14400;  // ten inches
    double lineHeight = 240;    // twelve points
    bool backgroundLoads = true;
    bool refuse = false;  // no document starts
    std::vector<std::shared_ptr<DrawnDocument>> documents;

    Result<std::unique_ptr<IGraphicDocument>> startDocument(const std::string& printer,
                                                            const PrinterFont& font) override;
};

// For tests whose outputs are files: no graphic document ever starts.
class NoGraphicPrinter final : public IGraphicPrinter {
public:
    Result<std::unique_ptr<IGraphicDocument>> startDocument(const std::string&, const PrinterFont&) override {
        return Result<std::unique_ptr<IGraphicDocument>>::failure("no graphic printer in this test");
    }
};

}  // namespace quon::testing
