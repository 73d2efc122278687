/*
 * Adapts the placement's output interfaces to the driver's outputs. EngineRawOutput holds one
 * RawOutput between open and close, and EnginePrintOut loads an optional picture file before
 * handing each document to PrintOutput.
 */
#include "driver/engine/jobs/print_ports.h"

#include "common/text_file.h"

namespace quon {

Status EngineRawOutput::open(const std::string& target) {
    auto opened = RawOutput::open(target, false, printers_, PortMap::loadDefault(appFolder_));
    if (!opened) return Status::failure(opened.error());
    output_.emplace(std::move(opened).value());
    return success();
}

Status EngineRawOutput::write(std::string_view bytes) {
    if (!output_) return Status::failure("the output is not open");
    return output_->write(bytes);
}

Status EngineRawOutput::close() {
    // Closing an output that is not open succeeds.
    if (!output_) return success();
    Status status = output_->close();
    // The output is dropped even when its close fails, so a later write reports that it is not
    // open.
    output_.reset();
    return status;
}

std::int16_t EnginePrintOut::PrintOut(const std::string& entry, std::string_view text, bool more, int append,
                                      const std::filesystem::path& picture) {
    std::optional<Picture> loaded;
    if (!picture.empty()) {
        // An unreadable picture is left out, and the text still goes to PrintOutput.
        if (auto bytes = readFile(picture)) loaded = Picture{std::move(bytes).value()};
    }
    return output_.PrintOut(entry, text, more, append, loaded);
}

}  // namespace quon
