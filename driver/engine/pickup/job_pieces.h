#pragma once
// Writes the documents of a source into staged jobs: the whole source as one
// job, or, with a separator, each document before a separator as a job
// numbered from 1 in the order of the source. A document cut at the
// separator stays whole also where it crosses the boundary between two pieces
// read. An empty document gets its number but no job, so that a file of
// separators costs nothing and the numbers of the others stay as laid out.

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "driver/engine/pickup/staged_move.h"

namespace quon {

class JobPieces {
public:
    // `nameOf` gives a job's name from its number (none without a separator).
    JobPieces(StagedMove& move, std::function<std::string(std::optional<int>)> nameOf, std::string separator);
    bool push(std::string_view bytes);
    // The end of the source. False when a job could not be written.
    bool finish();
    // The names of the jobs written, in order.
    const std::vector<std::string>& jobs() const { return jobs_; }

private:
    bool write(std::string_view bytes);
    // Writes the documents of `text` from `start` on, ending one at each
    // separator, and holds back what could begin a separator.
    bool scan(std::string_view text, std::size_t start);
    bool endDocument();

    StagedMove& move_;
    std::function<std::string(std::optional<int>)> nameOf_;
    std::string separator_;
    std::string held_;  // what may be the first bytes of a separator
    std::unique_ptr<StagedFile> file_;
    int number_ = 1;
    bool ok_ = true;
    std::vector<std::string> jobs_;
};

}  // namespace quon
