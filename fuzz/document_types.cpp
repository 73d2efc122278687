// Documents.Dat and the recognition of a document's type. The file comes
// either as raw bytes or built from short fields (records of 2313 bytes are
// too long for the fuzzer to fill by chance). Recognition over the whole text
// and over the document read in pieces of any size must agree, and the
// rewrite must equal the key replaced throughout the text.

#include <string>

#include "common/number_text.h"
#include "driver/engine/document_types.h"
#include "driver/greek/greek437g.h"
#include "fuzz/fuzz_support.h"

namespace {

using namespace quon;
using fuzz::shown;

constexpr char kRecordEnd = '\x1E';
constexpr char kFieldEnd = '\x1F';
constexpr char kDocumentStart = '\x1D';

// Records from fields separated by 0x1F, records by 0x1E, in the order of
// the record's layout: key, copy count, the two flags, five copy texts,
// second and third key, replacement, marker.
std::string builtFile(std::string_view layout) {
    std::string file;
    while (!layout.empty()) {
        const std::size_t end = layout.find(kRecordEnd);
        std::string_view recordLayout = layout.substr(0, end);
        layout.remove_prefix(end == std::string_view::npos ? layout.size() : end + 1);
        std::string record(kDocTypeRecordSize, '\0');
        for (const FieldSpan& f : kDocTypeLayout) {
            if (recordLayout.empty()) break;
            const std::size_t fieldEnd = recordLayout.find(kFieldEnd);
            const std::string_view text = recordLayout.substr(0, std::min(fieldEnd, f.width));
            record.replace(f.offset, text.size(), text);
            recordLayout.remove_prefix(fieldEnd == std::string_view::npos ? recordLayout.size() : fieldEnd + 1);
        }
        file += record;
    }
    return file;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz::FuzzBytes in(data, size);
    const bool raw = in.flag();
    const std::size_t pieceSize = 1 + in.below(64);
    const bool dos = in.flag();
    const KeyChoice keys = in.flag() ? KeyChoice::ReplacementText : KeyChoice::KeyText;
    const std::string_view layout = in.until(kDocumentStart);
    const std::string text(in.rest());

    const auto folder = fuzz::freshFolder("types");
    fuzz::putFile(folder / kDocumentsFileName, raw ? std::string(layout) : builtFile(layout));
    const auto document = folder / "document.txt";
    fuzz::putFile(document, text);

    DocumentTypes types(folder);
    int count = -1;
    FUZZ_CHECK(types.CountDocTypes(count) && count >= 0 && count <= kMaxDocTypeRecords, "no count");
    for (int n = 1; n <= count; ++n) FUZZ_CHECK(types.LoadDocType(n), "type " + std::to_string(n) + " not filled");

    const int whole = types.RecognizeType(text, keys, dos);
    FUZZ_CHECK(whole >= 0 && whole <= count, "type " + std::to_string(whole) + " of " + std::to_string(count));
    const auto inPieces = types.RecognizeTypeInFile(document, keys, dos, pieceSize);
    FUZZ_CHECK(inPieces.ok() && *inPieces == whole,
               "pieces of " + std::to_string(pieceSize) + " recognise " +
                   (inPieces.ok() ? std::to_string(*inPieces) : inPieces.error()) + ", the whole text " +
                   std::to_string(whole) + ": " + shown(text));

    DocumentTypes again(folder);
    const auto rewritten = RecognizeAndRewrite(again, document, dos, pieceSize);
    FUZZ_CHECK(rewritten.ok(), "rewrite failed: " + (rewritten.ok() ? std::string() : rewritten.error()));
    std::string expected = text;
    if (keys == KeyChoice::KeyText && *rewritten != whole)
        fuzz::fail(__FILE__, __LINE__, "rewrite recognises another type", shown(text));
    if (*rewritten > 0) {
        const DocumentType& type = again.current();
        const std::string key = dos ? winToDosGreek(type.keyText) : type.keyText;
        const std::string replacement = dos ? winToDosGreek(type.replacementText) : type.replacementText;
        expected = replaceAll(text, key, replacement);
    }
    const std::string after = fuzz::fileBytes(document);
    FUZZ_CHECK(after == expected, "rewritten in pieces of " + std::to_string(pieceSize) + ": " + shown(after) +
                                      ", whole: " + shown(expected));
    return 0;
}
