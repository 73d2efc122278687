#include "driver/engine/pickup/job_pieces.h"

#include <algorithm>

namespace quon {

JobPieces::JobPieces(StagedMove& move, std::function<std::string(std::optional<int>)> nameOf, std::string separator)
    : move_(move), nameOf_(std::move(nameOf)), separator_(std::move(separator)) {}

bool JobPieces::write(std::string_view bytes) {
    if (bytes.empty() || !ok_) return ok_;
    if (!file_) {
        const std::string name = nameOf_(separator_.empty() ? std::nullopt : std::optional<int>(number_));
        jobs_.push_back(name);
        file_ = move_.create(name);
    }
    ok_ = file_->write(bytes);
    return ok_;
}

bool JobPieces::endDocument() {
    if (file_) ok_ = file_->close() && ok_;
    file_.reset();
    ++number_;
    return ok_;
}

bool JobPieces::push(std::string_view bytes) {
    if (separator_.empty()) return write(bytes);
    held_ += bytes;
    std::size_t start = 0;
    for (std::size_t at; ok_ && (at = held_.find(separator_, start)) != std::string::npos;) {
        if (write(std::string_view(held_).substr(start, at - start))) endDocument();
        start = at + separator_.size();
    }
    // Keep back what could be the first bytes of a separator.
    const std::size_t keep = std::min(held_.size() - start, separator_.size() - 1);
    write(std::string_view(held_).substr(start, held_.size() - start - keep));
    held_.erase(0, held_.size() - keep);
    return ok_;
}

bool JobPieces::finish() {
    write(held_);
    held_.clear();
    return endDocument();
}

}  // namespace quon
