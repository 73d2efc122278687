#pragma once
// The legal signature files in the signature-files folder.
//   per document: serial + YYMMDD + Z number (4) + day counter (4) + suffix
//     _a.txt  the document as signed
//     _b.txt  its signature line, CR LF
//     _e.txt  its economic data (e_record.h)
//   per Z:        serial + YYMMDD + HHMM + Z number (4) + "_c.txt"
// The Z number of a document is the number of the Z that will close its day.
// Every file is written whole through a temporary file and a rename, and the
// "_b.txt" last, so a "_b.txt" on disk means the document's set is complete.

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "common/result.h"
#include "component/e_record.h"
#include "component/signature_line.h"

namespace quon::component {

// "0680" for 680; numbers beyond four digits keep all their digits.
std::string fourDigits(long long value);

// The common part of a document's three file names (without the suffix).
std::string documentFileStem(const SignatureLine& signature, long long zNumber);
// The name of a Z's file.
std::string zFileName(const std::string& serial, const std::string& dateYYMMDD, const std::string& timeHHMM,
                      long long zNumber);

struct SignedDocument {
    std::string_view document;  // the bytes as signed
    SignatureLine signature;
    long long zNumber = 0;
    ERecord record;
};

// Writes the _a, _e and _b files of one document into `folder` (created when
// missing). The error names the file that could not be written.
Status writeDocumentFiles(const std::filesystem::path& folder, const SignedDocument& signedDocument);

// Writes a Z's "_c.txt" file.
Status writeZFile(const std::filesystem::path& folder, const std::string& name, std::string_view content);

// The "_b.txt" and "_e.txt" paths beside an "_a.txt" path (any of the four
// suffixes is accepted); nothing when the name has none of them.
struct DocumentFilePaths {
    std::filesystem::path a, b, e;
};
std::optional<DocumentFilePaths> documentFilePaths(const std::filesystem::path& anyOfThem);

// The parts of a signature file name: nothing when it is not one.
struct SignatureFileName {
    char kind = 0;       // 'a', 'b', 'c' or 'e'
    std::string serial;  // 11 characters
    std::string date;    // YYMMDD
    std::string time;    // HHMM ("_c" only)
    long long zNumber = 0;
    long long dayCounter = 0;  // documents only
};
std::optional<SignatureFileName> parseSignatureFileName(std::string_view name);

}  // namespace quon::component
