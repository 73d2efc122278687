#pragma once
// Param.ini: the driver's operating parameters, one "key + value" line each.

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "common/result.h"

namespace quon {

inline constexpr const char* kParamFileName = "Param.ini";

// The values of Param.ini under the names the driver holds them by; each
// comment gives the file's key first. Some names keep their historical
// spelling, since users' notes and the other programs know them so. A reader
// starts from its own values and lets the file override the keys it holds;
// texts are Windows-1253 bytes.
struct DriverParams {
    std::string PortAsTyped;         // "com": the device port as typed ("1", "com1", "COM2")
    std::string FileIn;              // "fin": the spool sources, ";"-separated
    bool SupressError_ = false;      // "sup": suppress errors — the component shows no error boxes of its own
    bool Dos_ = false;               // "dos": documents are in DOS Greek
    bool AbortJobOnError_ = false;   // "AJE": a signing error ends the job
    std::string FileNameSuffix_;     // "FSx": result-file suffix, carried over only
    bool GetLogo_ = false;           // "Glo": the day's documents are examined for re-printing (not a logo)
    bool Autostart_ = false;         // "autostart" line present: signing starts with the driver
    bool Elot_ = false;              // "Elo": documents are in ELOT 928
    int SignStCh_ = 0;               // "Sst": character code put before the printed signature; 0: none
    int SignEndCh_ = 0;              // "Sen": character code put after it; 0: none
    std::string OutPrnNet_;          // "PrN": the outputs, one per source, ";"-separated
    bool UsePr_ = false;             // "Upr": document-type recognition is used
    std::string IdTxt_;              // "IdT": the installation's identity text, in window titles
    std::string TxtSeperator_;       // "Sep": the text separating documents within one spool file (separator)
    bool Cnv2437_ = false;           // "437": incoming files are converted from Windows Greek to DOS Greek
    std::string BackupPath_;         // "BuP": the backup folder (a name prefix)
    bool BackupCreateWZ_ = false;    // "BuZ": a backup is made with every Z report
    bool BackupCreateDel_ = false;   // "BuD": the device files are deleted after the backup
    std::string SignFlag_;           // "SiF": the signature-selection marker list
    int SignLinesMode = 0;           // "SIN": the signature on one (0), two (1) or four (2) lines
    bool FtpUse_ = false;            // "FTP": the answer goes back to the FTP server
    int FtpInterval_ = 0;            // "FTI": the FTP polling interval in seconds
    std::string FtpIntervalAsTyped;  // "FTI" as it stands in the file ("05"), which the parameters window keeps

    // The interval as typed, and the seconds it gives (a blank: 0).
    void setFtpInterval(const std::string& typed);

    // What the parameters window shows for a key the file lacks.
    static DriverParams windowDefaults();

    bool operator==(const DriverParams&) const = default;
};

// True when a source list holds an FTP source ("FTP:" in any letter case).
bool hasFtpSource(const std::string& fin);
// True for a source item that is an FTP source: it begins with "FTP:" in any letter case.
bool isFtpSource(std::string_view item);

// Reads Param.ini into `params`, key by key. A flag or number that is not a
// number stops the read at that line: the keys before it are kept and the
// error names the file, the line number and the key. A blank "Sst", "Sen" or
// "FTI" reads as 0 (no code, no interval). The "autostart" line only ever
// turns automatic start on. A UTF-8 byte-order mark at the start is skipped
// (settings_lines.h). A line that holds no key is ignored, and told in the
// log with its line number (once while the file stays so) and in `unusable`.
Status ReadParamFile(const std::filesystem::path& path, DriverParams& params,
                     std::vector<std::string>* unusable = nullptr);

// Writes the whole file anew in its fixed key order, replacing the old file
// only once the new one is complete. The character codes are written as the
// parameters window shows them, as whole numbers ("Sst00" comes back as
// "Sst0"); the interval as it was typed.
Status WriteParamFile(const std::filesystem::path& path, const DriverParams& params);

}  // namespace quon
