#pragma once
// The copy re-issue: a signed document goes back into the signing flow as a
// copy. Its history copy, with "  ΠΡΩΤΟΤΥΠΟ  " turned into "  ΑΝΤΙΓΡΑΦΟ  ",
// is written beside its spool source as "<source>.reIssue" ("*" in a
// wildcard source becomes "Rep"); the pick-up takes it as a re-issue job
// (job code "000099") and the device signs the copy itself.

#include <cstddef>
#include <filesystem>
#include <functional>
#include <string>

#include "common/device/ibox.h"
#include "common/prompter.h"
#include "common/text_file.h"
#include "driver/config/driver_state.h"

namespace quon {

struct ReissueDeps {
    DriverState& drv;  // FileIn, InactiveBox_, Dos_, Elot_
    IPrompter& prompter;
    std::function<IBox*()> box;            // where the history folder is
    std::function<bool()> signingRunning;  // "Έναρξη Σήμανσης Δελτίων" carries its check mark
    std::filesystem::path currentFolder;   // a history folder given relative
    std::filesystem::path appFolder;       // the registers of FTP copies
    std::size_t pieceSize = kPieceSize;
};

// The source a re-issue is written to: "*" becomes "Rep", ".reIssue" follows.
std::string reissueTarget(const std::string& source);

// Writes the re-issue of the document whose signature file is `file2EditB`
// (`file2EditA` is the document shown). Every refusal and error is told in a
// box; the written file's path, or an empty path.
std::filesystem::path reissueCopy(const ReissueDeps& deps, const std::filesystem::path& file2EditA,
                                  const std::filesystem::path& file2EditB);

}  // namespace quon
