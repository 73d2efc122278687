#pragma once
// The copies a document type asks for, written back into the spool folder as
// jobs "000001" to "000005", each with its copy text in place of the copy
// marker. The copies arrive and the original job leaves in one committed
// move: a program killed half way never leaves some copies behind to be
// signed twice when the original is taken again.

#include <filesystem>
#include <string>

#include "common/result.h"
#include "driver/engine/document_types.h"

namespace quon {

struct CopyRequest {
    std::filesystem::path drive;
    std::string jobName;
    DocumentType type;                // the matched type (copy texts and marker as stored)
    bool dos = false;                 // texts go into DOS Greek first
    bool signedJob = false;           // the copies carry the selection marker, to be signed in turn
    std::string signFlagText;         // that marker
    bool removeOriginalWords = true;  // "  ΠΡΩΤΟΤΥΠΟ" leaves a copy that has "*{com}*"
    std::size_t pieceSize = 499'999;
};

// Finishes (or undoes) a copy step the program was killed in; before a job is taken.
void recoverCopySteps(const std::filesystem::path& drive);

// A copy step that failed after its move began: recoverCopySteps() finishes
// it, the original job included. False when a failed step changed nothing.
bool copyStepUnfinished(const std::filesystem::path& drive);

// Writes the copies and deletes the original spool job, or changes nothing.
// A job whose name is not laid out (JobName::laidOut) has no copies.
Status writeCopies(const CopyRequest& request);

// Copies the spool job as it is to copy jobs 1..count (the out-of-order run's
// copies by reprint), also in one move with the original's deletion.
Status writePlainCopies(const std::filesystem::path& drive, const std::string& jobName, int count);

}  // namespace quon
