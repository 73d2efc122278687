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
    const std::size_t reach = separator_.size() - 1;  // the most a separator can stick out
    if (bytes.size() <= reach) {
        // A piece this small is joined to what was held back and searched whole.
        std::string joined = std::move(held_);
        held_.clear();
        joined += bytes;
        return scan(joined, 0);
    }
    // Only a separator begun in the bytes held back needs them joined to the
    // new ones; everything else is searched where it lies, never copied, so
    // a piece costs no second piece of memory.
    std::size_t from = 0;
    if (!held_.empty()) {
        const std::size_t heldSize = held_.size();
        std::string joint = held_;
        joint.append(bytes.substr(0, reach));
        const std::size_t at = joint.find(separator_);
        if (at != std::string::npos && at < heldSize) {
            if (write(std::string_view(joint).substr(0, at))) endDocument();
            from = at + separator_.size() - heldSize;
        } else {
            write(held_);
        }
        held_.clear();
    }
    return scan(bytes, from);
}

bool JobPieces::scan(std::string_view text, std::size_t start) {
    for (std::size_t at; ok_ && (at = text.find(separator_, start)) != std::string_view::npos;) {
        if (write(text.substr(start, at - start))) endDocument();
        start = at + separator_.size();
    }
    // Keep back what could be the first bytes of a separator.
    const std::size_t keep = std::min(text.size() - start, separator_.size() - 1);
    write(text.substr(start, text.size() - start - keep));
    held_.assign(text.substr(text.size() - keep));
    return ok_;
}

bool JobPieces::finish() {
    write(held_);
    held_.clear();
    return endDocument();
}

}  // namespace quon
