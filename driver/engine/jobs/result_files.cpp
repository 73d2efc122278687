/*
 * Builds the three-line answer a caller reads and writes it both to the general "Result" file and
 * to the printer's own file, or removes both.
 */
#include "driver/engine/jobs/result_files.h"

#include "common/number_text.h"
#include "common/text_file.h"

namespace quon {

std::string resultFileContent(long code, const std::string& text, const std::string& qrData) {
    const std::string crlf(kCrLf);
    // The code is formatted by printNumber, so 0 appears as " 0 ", and the QR line is ended by CR
    // LF too.
    return printNumber(code) + crlf + text + crlf + qrData + crlf;
}

Status writeResultFiles(const std::filesystem::path& folder, int printerIndex, long code, const std::string& text,
                        const std::string& qrData) {
    const std::string content = resultFileContent(code, text, qrData);
    // Replaced whole: a caller polling for the file never reads half of it.
    return replaceFilesOfOneFolder(folder, {{"Result", content}, {"Result" + std::to_string(printerIndex + 1), content}});
}

bool removeResultFiles(const std::filesystem::path& folder, int printerIndex) {
    bool gone = true;
    for (const std::string& name : {std::string("Result"), "Result" + std::to_string(printerIndex + 1)}) {
        std::error_code ec;
        std::filesystem::remove(folder / name, ec);
        // A file already gone gives no error code, so only a real removal failure makes the result
        // false.
        gone = gone && !ec;
    }
    return gone;
}

}  // namespace quon
