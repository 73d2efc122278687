#pragma once
// The engine's folders on the drive and the names of its jobs.
//
// A job name is the device serial number (11), the job code (6), the printer
// index (2 upper-case hexadecimal digits), and for a picked-up document the
// time stamp (9) and, for a piece of a multi-document source, the piece
// number (5). Copies end after the printer index.

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "common/clock.h"

namespace quon {

// <drive>/BBox, <drive>/BBox/Spool, <drive>/BBox/History. One spelling for
// every place the system named them ("\BBox\Spool\", "\bbox\Spool\").
std::filesystem::path bboxFolder(const std::filesystem::path& drive);
std::filesystem::path spoolFolder(const std::filesystem::path& drive);
std::filesystem::path bboxHistoryFolder(const std::filesystem::path& drive);
// <drive>/BBox/Staging: jobs written whole before they move into the spool folder.
std::filesystem::path stagingFolder(const std::filesystem::path& drive);

inline constexpr std::string_view kReissueCode = "000099";
inline constexpr std::string_view kReissueSuffix = ".reIssue";

// Every job name the engine takes is read through JobName::parse, which never
// fails: a name of another program ("web123", "res123") or any stray file is
// shorter than the layout, and each field it lacks is empty.
struct JobName {
    std::string name;
    std::string serial;    // positions 1-11 (fewer when the name is shorter)
    std::string jobCode;   // positions 12-17 (fewer or empty when the name is shorter)
    int printerIndex = 0;  // positions 18-19, hexadecimal (0 when unreadable)

    static JobName parse(const std::string& name);
    // Serial number, job code and printer index all there: the name the
    // pick-up gives a document, or a copy's.
    bool laidOut() const;
    // The printer index as written in the name, or as two hexadecimal digits
    // when the name has none ("00").
    std::string printerIndexField() const;
    // The name of copy k of this job: serial, k as "######000000", printer
    // index. Nothing for a name without that layout: its copies could not be
    // told from other jobs.
    std::optional<std::string> copyName(int k) const;
    // A copy: job code "000001" to "000005".
    bool isCopy() const;
    // A copy or a re-issue ("000099"): recorded as a document of type 502.
    bool isSpecial() const;
    // Put in the spool folder by another program and answered with "res...".
    bool isWeb() const;
    // No job at all: the answer to a "web" job waiting for its program
    // ("res..."), or a file still being written under a temporary name.
    bool isNoJob() const;
};

// The job code of a document taken at `t`: the time as "HHMMSS". The first
// ten seconds after midnight would give codes of five zeros, which belong to
// copies ("000001" to "000005", and the engine takes every such code first as
// a copy): they get "000010", the first code after them. The layout stays a
// time, and the jobs keep their order, since jobs of one code are ordered by
// the time stamp that follows in their names.
std::string newJobCode(const LocalTime& t);

// serial + code + Hex2(printer index) + time stamp [+ piece number "00000"]
std::string makeJobName(const std::string& serial, std::string_view jobCode, int printerIndex,
                        std::string_view timeStamp = {}, std::optional<int> piece = std::nullopt);

}  // namespace quon
