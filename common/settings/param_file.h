#pragma once
// Param.ini: the driver's operating parameters, one "key + value" line each.

#include <filesystem>
#include <string>

#include "common/result.h"

namespace quon {

inline constexpr const char* kParamFileName = "Param.ini";

// The values of Param.ini. A reader starts from its own defaults and lets the
// file override the keys it holds; texts are Windows-1253 bytes.
struct DriverParams {
    std::string com;            // "com": the device port as typed
    std::string fin;            // "fin": spool sources, ";"-separated
    bool sup = false;           // "sup": suppress the device component's messages
    bool dos = false;           // "dos": documents in DOS Greek
    bool AJE = false;           // "AJE": a signing error ends the job
    std::string FSx;            // "FSx": result-file suffix, carried over only
    bool Glo = false;           // "Glo": day's documents examined for re-printing
    bool autostart = false;     // "autostart" line present
    bool Elo = false;           // "Elo": documents in ELOT 928
    std::string Sst;            // "Sst": start character code, as typed
    std::string Sen;            // "Sen": end character code, as typed
    std::string PrN;            // "PrN": outputs, one per source
    bool Upr = false;           // "Upr": document-type recognition
    std::string IdT;            // "IdT": installation identity text
    std::string Sep;            // "Sep": document separator text
    bool cnv437 = false;        // "437": convert incoming files Win -> DOS
    std::string BuP;            // "BuP": backup folder
    bool BuZ = false;           // "BuZ": backup with every Z report
    bool BuD = false;           // "BuD": delete device files after backup
    std::string SiF;            // "SiF": signature-selection marker list
    int SIN = 0;                // "SIN": signature lines mode 0, 1 or 2
    bool FTP = false;           // "FTP": answer back to the FTP server
    std::string FTI;            // "FTI": FTP polling interval in seconds, as typed

    // What the parameters window shows for a key the file lacks.
    static DriverParams windowDefaults();

    bool operator==(const DriverParams&) const = default;
};

// True when a source list holds an FTP source ("FTP:" in any letter case).
bool hasFtpSource(const std::string& fin);

// The value of an "Sst"/"Sen"/"FTI" text as a number (0 when it is blank or none).
int numericValue(const std::string& text);

// Reads Param.ini into `params`, key by key. A flag or number that is not a
// number stops the read at that line: the keys before it are kept and the
// error names the file, the line number and the key. A blank "Sst", "Sen" or
// "FTI" is read as blank, which numericValue() takes as 0.
Status ReadParamFile(const std::filesystem::path& path, DriverParams& params);

// Writes the whole file anew in its fixed key order, replacing the old file
// only once the new one is complete.
Status WriteParamFile(const std::filesystem::path& path, const DriverParams& params);

}  // namespace quon
