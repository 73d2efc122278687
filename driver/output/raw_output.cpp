#include "driver/output/raw_output.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

#include "common/number_text.h"
#include "common/paths.h"
#include "common/text_file.h"

namespace quon {

namespace {

std::string portKey(std::string_view name) {
    std::string key = upperAscii(trim(name));
    if (!key.empty() && key.back() == ':') key.pop_back();
    return key;
}

std::string systemError(const std::string& what) { return what + ": " + std::strerror(errno); }

}  // namespace

PortMap::PortMap() {
    for (int n = 1; n <= 3; ++n) set("LPT" + std::to_string(n), "/dev/usb/lp" + std::to_string(n - 1));
    set("PRN", "/dev/usb/lp0");
    for (int n = 1; n <= 4; ++n) set("COM" + std::to_string(n), "/dev/ttyS" + std::to_string(n - 1));
}

PortMap PortMap::load(const std::filesystem::path& file) {
    PortMap map;
    for (const std::string& line : splitLines(ReadWholeFile(file))) {
        std::size_t equals = line.find('=');
        if (equals == std::string::npos) continue;
        std::string port = trim(line.substr(0, equals));
        std::string device = trim(line.substr(equals + 1));
        if (!port.empty() && !device.empty()) map.set(port, device);
    }
    return map;
}

PortMap PortMap::loadDefault() { return load(appFolder() / kPortMapFileName); }

void PortMap::set(std::string_view port, std::string device) { devices_[portKey(port)] = std::move(device); }

std::optional<std::string> PortMap::deviceOf(std::string_view name) const {
    auto it = devices_.find(portKey(name));
    if (it == devices_.end()) return std::nullopt;
    return it->second;
}

std::optional<SharedPrinter> parseSharedPrinter(std::string_view name) {
    if (!name.starts_with("\\\\")) return std::nullopt;
    std::string_view rest = name.substr(2);
    std::size_t slash = rest.find('\\');
    if (slash == std::string_view::npos || slash == 0 || slash + 1 == rest.size()) return std::nullopt;
    return SharedPrinter{std::string(rest.substr(0, slash)), std::string(rest.substr(slash + 1))};
}

struct RawOutput::Impl {
    std::string name;
    int fd = -1;
    std::optional<SharedPrinter> shared;
    std::string job;  // a shared printer's bytes, sent as one job at close
    IPrinterSystem* printers = nullptr;
    bool closed = false;
};

RawOutput::RawOutput(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}
RawOutput::RawOutput(RawOutput&&) noexcept = default;
RawOutput& RawOutput::operator=(RawOutput&& other) noexcept {
    if (this != &other) {
        abandon();
        impl_ = std::move(other.impl_);
    }
    return *this;
}
RawOutput::~RawOutput() { abandon(); }

void RawOutput::abandon() {
    if (!impl_ || impl_->closed) return;
    impl_->closed = true;
    if (impl_->fd >= 0) ::close(impl_->fd);  // what was written stays written
    impl_->job.clear();                        // half a document is no print job
}

const std::string& RawOutput::name() const { return impl_->name; }

Result<RawOutput> RawOutput::open(std::string_view name, bool append, IPrinterSystem& printers, const PortMap& ports) {
    auto impl = std::make_unique<Impl>();
    impl->name = std::string(name);
    impl->printers = &printers;
    if (name.starts_with("\\\\")) {
        impl->shared = parseSharedPrinter(name);
        if (!impl->shared) return Result<RawOutput>::failure(impl->name + ": not a printer path \\\\host\\queue");
        return RawOutput(std::move(impl));
    }
    if (auto device = ports.deviceOf(name)) {
        // A port that is not there must not become a new file.
        impl->fd = ::open(device->c_str(), O_WRONLY | O_NOCTTY | O_CLOEXEC | (append ? O_APPEND : 0));
        if (impl->fd < 0) return Result<RawOutput>::failure(systemError(impl->name + " (" + *device + ")"));
        return RawOutput(std::move(impl));
    }
    impl->fd = ::open(impl->name.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC | (append ? O_APPEND : O_TRUNC), 0666);
    if (impl->fd < 0) return Result<RawOutput>::failure(systemError(impl->name));
    return RawOutput(std::move(impl));
}

Status RawOutput::write(std::string_view bytes) {
    if (impl_->closed) return Status::failure(impl_->name + ": already closed");
    if (impl_->shared) {
        impl_->job.append(bytes);
        return success();
    }
    while (!bytes.empty()) {
        ssize_t written = ::write(impl_->fd, bytes.data(), bytes.size());
        if (written < 0) {
            if (errno == EINTR) continue;
            return Status::failure(systemError(impl_->name));
        }
        bytes.remove_prefix(static_cast<std::size_t>(written));
    }
    return success();
}

Status RawOutput::close() {
    if (impl_->closed) return success();
    impl_->closed = true;
    if (impl_->shared) {
        int code = impl_->printers->rawJobOnServer(impl_->shared->host, impl_->shared->queue, impl_->job);
        impl_->job.clear();
        if (code != kRawPrintOk) return Status::failure(impl_->name + ": the print job failed (" + std::to_string(code) + ")");
        return success();
    }
    int fd = impl_->fd;
    impl_->fd = -1;
    if (::close(fd) != 0) return Status::failure(systemError(impl_->name));
    return success();
}

}  // namespace quon
