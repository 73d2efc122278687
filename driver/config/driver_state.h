#pragma once
// The driver's state: the device port and status, the serial number, and the
// values of Param.ini that the signing engine, printing, reports, reprint and
// backup read at every job. The main window fills it; everything below reads it.

#include <filesystem>
#include <string>
#include <vector>

#include "common/result.h"
#include "common/settings/param_file.h"

namespace quon {

// The values of Param.ini (DriverParams, each commented where it is declared)
// and what the driver learns while it runs.
struct DriverState : DriverParams {
    // The device port. A value of three characters or fewer is a bare port
    // number and gets "com" in front ("1" -> "com1"); a longer one stays.
    // PortAsTyped keeps the value as given.
    void setPort(const std::string& value);
    const std::string& Port() const { return port_; }

    // The device.
    std::string SerialNumber_;  // from the last successful "a/"
    std::string BoxFiles_;      // GetDllPath's second result
    std::string StatBox;        // device status, UTF-8; "On-Line" lets device work run
    std::string StatDll;        // driver status, UTF-8

    // Signing.
    std::string InactiveBox_;      // device number of an out-of-order run; empty otherwise
    bool SignTestMode = false;     // sign through the device's test signing
    std::string Pri_;              // the output entry of the last job
    std::string ResultFilename_;   // a command-line document's own result file; empty: "Result"
    long ResultCommand = 0;        // the error code of the last job
    std::string ResultFileError_;  // UTF-8: why the command document's answer could not be written; empty when it was
    std::string PrintFailure_;     // UTF-8: why the last job's printout failed; empty when it printed

    bool onLine() const;

private:
    std::string port_;
};

// Which keys a reading of Param.ini takes: the start-up's first reading skips
// the autostart line, SIN and SiF; its second adds the autostart line; every
// activation takes them all.
enum class ParamScope { FirstRead, SecondRead, Activation };

// Reads Param.ini into the state by the file's reading rule. On a failure the
// keys before the bad line are already taken, as the reading went. The lines
// no key takes are told in the log and in `unusable` (ReadParamFile).
Status readParamsInto(DriverState& state, const std::filesystem::path& paramFile, ParamScope scope,
                      std::vector<std::string>* unusable = nullptr);

}  // namespace quon
