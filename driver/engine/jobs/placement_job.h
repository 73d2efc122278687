#pragma once
// A placement run as every printing job starts it: the document, its output
// entry, the signature and QR data, and the main window's control codes and
// signature-lines mode.

#include <filesystem>
#include <string>

#include "driver/config/driver_state.h"
#include "driver/engine/placement.h"

namespace quon {

inline PlacementJob placementFor(const DriverState& drv, std::filesystem::path document, std::string entry,
                                 std::string signature, std::string qrData, std::size_t pieceSize) {
    PlacementJob job;
    job.document = std::move(document);
    job.entry = std::move(entry);
    job.signature = std::move(signature);
    job.qrData = std::move(qrData);
    job.st = drv.SignStCh_;
    job.en = drv.SignEndCh_;
    job.signLinesMode = drv.SignLinesMode;
    job.pieceSize = pieceSize;
    return job;
}

}  // namespace quon
