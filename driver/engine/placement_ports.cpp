#include "driver/engine/placement_ports.h"

#include <cerrno>
#include <cstring>
#include <system_error>

namespace quon {

FileRawOutput::~FileRawOutput() {
    if (file_) std::fclose(file_);
}

Status FileRawOutput::open(const std::string& target) {
    if (file_) (void)close();  // left open by its caller, who asked nothing more of it
    target_ = target;
    file_ = std::fopen(target.c_str(), "wb");
    if (!file_) return Status::failure(target + ": " + std::strerror(errno));
    return success();
}

Status FileRawOutput::write(std::string_view bytes) {
    if (!file_) return Status::failure(target_ + ": not open");
    if (!bytes.empty() && std::fwrite(bytes.data(), 1, bytes.size(), file_) != bytes.size()) {
        return Status::failure(target_ + ": " + std::strerror(errno));
    }
    return success();
}

Status FileRawOutput::close() {
    if (!file_) return success();
    int failed = std::fclose(file_);
    int err = errno;
    file_ = nullptr;
    if (failed != 0) return Status::failure(target_ + ": " + std::strerror(err));
    return success();
}

void RunPrinterBatch(const std::string& entry, IProcessRunner& runner) {
    std::filesystem::path script = entry + ".bat";
    std::error_code ec;
    if (!std::filesystem::is_regular_file(script, ec)) return;
    // A relative name gets "./" so that the shell never reads it as an option.
    if (script.is_relative()) script = std::filesystem::path(".") / script;
    runner.startDetached("/bin/sh", {script.string()});
}

}  // namespace quon
