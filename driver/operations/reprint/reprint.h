#pragma once
// Reprinting a signed document from the history folder with the signature
// it received (ReprintInvC_): after a paper jam, for the copies a document
// type asks to be reprinted, and by reference from the command line. Every
// reprint that gets as far as looking for the document answers in "Result":
// 0 "Επανεκτύπωση ΟΚ " or -18 "Η Επανεκτύπωση απέτυχε !".

#include <cstddef>
#include <filesystem>
#include <functional>
#include <string>

#include "common/device/ibox.h"
#include "common/platform.h"
#include "common/prompter.h"
#include "common/text_file.h"
#include "driver/config/driver_state.h"
#include "driver/config/startup_flags.h"
#include "driver/engine/placement_ports.h"

namespace quon {

inline constexpr std::int16_t kReprintFailed = -18;

struct ReprintDeps {
    DriverState& drv;
    const StartupFlags& flags;  // a stored command line: command mode, no questions
    IPrompter& prompter;
    std::function<IBox*()> box;
    IRawOutput& raw;
    IPrintOut& printOut;
    IProcessRunner& runner;
    std::filesystem::path appFolder;                     // Serial.Num
    std::filesystem::path currentFolder;                 // "Result"; a history folder given relative
    std::function<void(const std::string&)> showStatus;  // the status label; may be empty
    // The QR picture of the QR data for a printer output (a file to print),
    // or an empty path for none.
    std::function<std::filesystem::path(const std::string& qrData)> qrPicture;
    std::size_t pieceSize = kPieceSize;
};

enum class ReprintOutcome {
    Printed,    // "Result" says 0
    Failed,     // "Result" says -18
    Cancelled,  // the user said no; nothing written
};

// `reference`: "last", "last no question", "??" (asks for a counter) or an
// 8-digit signature counter. It is changed as the reprint goes ("??" becomes
// the counter typed, "last no question" becomes "last").
ReprintOutcome ReprintInvC_(const ReprintDeps& deps, std::string& reference);

}  // namespace quon
