#pragma once
// How far a long piece of work has got (thousands of files zipped or
// deleted). The window shows it and keeps repainting meanwhile; a run nobody
// watches (command mode) passes no progress at all.

#include <cstddef>
#include <string>

namespace quon {

class IProgress {
public:
    virtual ~IProgress() = default;
    // A piece of work of `steps` steps begins; `what` is UTF-8.
    virtual void begin(const std::string& what, std::size_t steps) = 0;
    // `done` steps are finished.
    virtual void advance(std::size_t done) = 0;
    virtual void end() = 0;
};

// Reports to a progress that may be absent, and always ends what it began.
class ProgressScope {
public:
    ProgressScope(IProgress* progress, const std::string& what, std::size_t steps) : progress_(progress) {
        if (progress_) progress_->begin(what, steps);
    }
    ~ProgressScope() {
        if (progress_) progress_->end();
    }
    ProgressScope(const ProgressScope&) = delete;
    ProgressScope& operator=(const ProgressScope&) = delete;

    void advance(std::size_t done) {
        if (progress_) progress_->advance(done);
    }

private:
    IProgress* progress_;
};

}  // namespace quon
