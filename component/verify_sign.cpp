/*
 * Reads a signed document and its signature file, and accepts only a signature file of exactly
 * kSignatureLength bytes plus CR LF. It parses that line and checks it against the document bytes;
 * any failure gives false.
 */
#include "component/verify_sign.h"

#include "common/text_file.h"
#include "component/signature_files.h"

namespace quon::component {

bool verifySignatureFiles(const std::filesystem::path& signedFile) {
    auto paths = documentFilePaths(signedFile);
    if (!paths) return false;
    auto document = readFile(paths->a);
    auto signatureFile = readFile(paths->b);
    if (!document || !signatureFile) return false;
    // The signature file holds exactly the line and its CR LF.
    std::string_view text = *signatureFile;
    if (text.size() != kSignatureLength + 2 || text.substr(kSignatureLength) != "\r\n") return false;
    auto line = parseSignatureLine(text.substr(0, kSignatureLength));
    return line && signatureMatches(*document, *line);
}

}  // namespace quon::component
