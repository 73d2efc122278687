#pragma once
// Raw outputs: the bytes of a document written unchanged to a port, a shared
// printer or a file, as an output entry names it.
//
//   "LPT1", "COM2", "PRN" (any case, an ending ":" allowed)
//        the device the port map gives ("LPT1" -> /dev/usb/lp0 ...); the map
//        is the file printerPorts.ini in the program folder, lines
//        "NAME=device path", over built-in defaults. A device that is absent
//        is an error: a port is never created as a file.
//   "\\host\queue"
//        one raw CUPS job on that queue when the output is closed; a host
//        naming this machine means the CUPS server the system uses, any
//        other host (optionally "host:port") the CUPS server there.
//   a path ending in "/"
//        a folder that keeps every printout: each document becomes a new
//        file in it, named by the time it was printed and a number
//        ("20261214-101502-001.prn"); nothing there is ever overwritten.
//   anything else
//        a file path, relative to the current folder; a Windows-1253 name
//        (Param.ini's) is opened by its UTF-8 name (paths.h fileSystemName).
//
// A port or file that takes no data for the map's wait (kOutputWait unless
// printerPorts.ini has a line "WAIT=seconds") fails the output; nothing
// waits longer, so a printer out of paper never stops the program.

#include <chrono>
#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "common/result.h"
#include "driver/output/output_wait.h"
#include "driver/output/printer_system.h"

namespace quon {

inline constexpr const char* kPortMapFileName = "printerPorts.ini";

class PortMap {
public:
    // The built-in map: LPT1-LPT3 -> /dev/usb/lp0-2, PRN -> LPT1's device,
    // COM1-COM4 -> /dev/ttyS0-3.
    PortMap();
    // The built-in map overridden by the lines of the file, when it exists.
    static PortMap load(const std::filesystem::path& file);
    static PortMap loadDefault(const std::filesystem::path& appFolder);  // printerPorts.ini in the program folder

    void set(std::string_view port, std::string device);
    // The device of a port name; nothing when the name is not a port.
    std::optional<std::string> deviceOf(std::string_view name) const;

    // How long a port or file may take no data before the output fails.
    std::chrono::milliseconds wait() const { return wait_; }
    void setWait(std::chrono::milliseconds wait) { wait_ = wait; }

private:
    std::map<std::string, std::string> devices_;  // upper-case port name -> device path
    std::chrono::milliseconds wait_ = kOutputWait;
};

// A network printer path "\\host\queue".
struct SharedPrinter {
    std::string host;
    std::string queue;
};
std::optional<SharedPrinter> parseSharedPrinter(std::string_view name);

class RawOutput {
public:
    RawOutput(RawOutput&&) noexcept;
    RawOutput& operator=(RawOutput&&) noexcept;
    // Without close(), a file keeps what was written; a shared printer's
    // unfinished document is dropped rather than printed in half.
    ~RawOutput();

    // Opens `name` for writing: the file is replaced, or appended to when
    // `append` is set. A shared printer is never appended to. A port that
    // has nobody to take its data (a FIFO without a reader) is waited for
    // up to the map's wait.
    static Result<RawOutput> open(std::string_view name, bool append, IPrinterSystem& printers, const PortMap& ports);

    // Fails when the port or file takes no data for the map's wait; the
    // output is then unusable (later writes fail at once).
    Status write(std::string_view bytes);
    // Ends the output: the file is closed, the shared printer's job is sent.
    Status close();

    const std::string& name() const;

private:
    struct Impl;
    explicit RawOutput(std::unique_ptr<Impl> impl);
    void abandon();
    std::unique_ptr<Impl> impl_;
};

}  // namespace quon
