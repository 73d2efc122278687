#pragma once
// The placement's outputs, carried out by the print output: raw outputs
// through RawOutput (ports, shared printers, files), printer outputs through
// PrintOut.

#include <filesystem>
#include <optional>

#include "driver/engine/placement_ports.h"
#include "driver/output/print_out.h"
#include "driver/output/raw_output.h"

namespace quon {

class EngineRawOutput final : public IRawOutput {
public:
    // The port map is read from the program folder at every open, so that a
    // changed printerPorts.ini counts from the next document on.
    EngineRawOutput(IPrinterSystem& printers, std::filesystem::path appFolder)
        : printers_(printers), appFolder_(std::move(appFolder)) {}
    Status open(const std::string& target) override;
    Status write(std::string_view bytes) override;
    Status close() override;

private:
    IPrinterSystem& printers_;
    std::filesystem::path appFolder_;
    std::optional<RawOutput> output_;
};

class EnginePrintOut final : public IPrintOut {
public:
    explicit EnginePrintOut(PrintOutput& output) : output_(output) {}
    std::int16_t PrintOut(const std::string& entry, std::string_view text, bool more, int append,
                          const std::filesystem::path& picture) override;
    std::string lastError() const override { return output_.lastError(); }
    void abandonDocument() override { output_.abandonDocument(); }
    // PrintOut takes each printer's font from printerNFonts.Dat and falls back
    // to "Courier New Greek" 10, the font these documents ask for.
    void setDefaultPrinterFont(const std::string&, int) override {}

private:
    PrintOutput& output_;
};

}  // namespace quon
