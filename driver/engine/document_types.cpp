/*
 * Reads the fixed-size records of Documents.Dat and finds which document type a text or file
 * belongs to. readTypes collects the filled records up to the first empty one. CountDocTypes,
 * RecognizeType and RecognizeTypeInFile all start from that list and leave their chosen type in
 * current_, which RecognizeAndRewrite then reads to rewrite the document. TypeMatcher holds three
 * stream searches per candidate type. It is fed the text whole or piece by piece, and picks the
 * winner after the last piece.
 */
#include "driver/engine/document_types.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <sys/types.h>
#include <system_error>

#include "common/number_text.h"
#include "driver/engine/stream_search.h"
#include "driver/greek/greek437g.h"

namespace quon {
namespace fs = std::filesystem;

namespace {

bool isBlank(std::string_view text) { return trimView(text).empty(); }

// Opening Documents.Dat makes an empty one when there is none.
void ensureFileExists(const fs::path& file) {
    std::error_code ec;
    if (fs::exists(file, ec)) return;
    // Append mode creates the file without truncating one that already exists; a file that cannot
    // be made shows up as the caller's following fopen failing.
    if (std::FILE* f = std::fopen(file.c_str(), "ab")) std::fclose(f);
}

// Record n (from 1) of an open file, zero-padded where the file ends early.
bool readRecord(std::FILE* f, long long n, std::string& record) {
    // The zero fill is what a short read leaves past the end of the file, so a record beyond the
    // end reads as empty.
    record.assign(kDocTypeRecordSize, '\0');
    // Record 3 starts at byte 2 × kDocTypeRecordSize; the product is taken in long long before the
    // cast to off_t.
    if (::fseeko(f, static_cast<off_t>((n - 1) * static_cast<long long>(kDocTypeRecordSize)), SEEK_SET) != 0) {
        return false;
    }
    std::fread(record.data(), 1, kDocTypeRecordSize, f);
    return std::ferror(f) == 0;
}

// The three texts of every candidate type, searched for in one document.
class TypeMatcher {
public:
    TypeMatcher(const std::vector<DocumentType>& types, KeyChoice keys, bool dos) {
        // With dos each searched text is converted first, so it is compared with the document's
        // bytes in the same encoding.
        auto searched = [dos](const std::string& text) { return dos ? winToDosGreek(text) : text; };
        for (std::size_t i = 0; i < types.size(); ++i) {
            const DocumentType& type = types[i];
            // A type without a replacement text never wins, so it is not searched for.
            if (isBlank(type.replacementText)) continue;
            const std::string& key = keys == KeyChoice::ReplacementText ? type.replacementText : type.keyText;
            // Each candidate keeps its record number, index plus one, so best() returns the same
            // numbering that LoadDocType and the callers use.
            candidates_.push_back(Candidate{static_cast<int>(i + 1),
                                            key.size(),
                                            {StreamFinder(searched(key)), StreamFinder(searched(type.secondKeyText)),
                                             StreamFinder(searched(type.thirdKeyText))}});
        }
    }

    void feed(std::string_view chunk) {
        for (Candidate& c : candidates_) {
            for (StreamFinder& finder : c.finders) {
                // A finder that has already found its text is not fed again.
                if (!finder.found()) finder.feed(chunk);
            }
        }
    }

    // The longest matching key; on equal lengths the later type.
    int best() const {
        int best = 0;
        std::size_t bestLength = 0;
        for (const Candidate& c : candidates_) {
            bool all = c.finders[0].found() && c.finders[1].found() && c.finders[2].found();
            // The >= lets a later type win a tie: types 2 and 5, both with four-byte keys, give 5.
            if (all && c.keyLength >= bestLength) {
                best = c.number;
                bestLength = c.keyLength;
            }
        }
        return best;
    }

private:
    struct Candidate {
        int number;
        std::size_t keyLength;
        std::array<StreamFinder, 3> finders;
    };
    std::vector<Candidate> candidates_;
};

}  // namespace

DocumentTypes::DocumentTypes(fs::path folder) : file_(std::move(folder) / kDocumentsFileName) {}

std::optional<std::vector<DocumentType>> DocumentTypes::readTypes() {
    ensureFileExists(file_);
    std::FILE* f = std::fopen(file_.c_str(), "rb");
    if (!f) return std::nullopt;
    std::vector<DocumentType> types;
    std::string record;
    bool ended = false;
    for (int n = 1; n <= kMaxDocTypeRecords; ++n) {
        if (!readRecord(f, n, record)) {
            std::fclose(f);
            return std::nullopt;
        }
        // A record whose first byte is zero is empty and ends the list.
        if (record[0] == '\0') {
            ended = true;
            break;
        }
        types.push_back(parseDocTypeRecord(record));
    }
    std::fclose(f);
    // With no empty record among the first 999 the list has no end: no types.
    if (!ended) types.clear();
    return types;
}

bool DocumentTypes::CountDocTypes(int& count) {
    count = 0;
    auto types = readTypes();
    if (!types) return false;
    count = static_cast<int>(types->size());
    if (count > 0) current_ = types->back();
    return true;
}

bool DocumentTypes::LoadDocType(int n) {
    if (n < 1) return false;
    ensureFileExists(file_);
    std::FILE* f = std::fopen(file_.c_str(), "rb");
    if (!f) return false;
    std::string record;
    bool read = readRecord(f, n, record);
    std::fclose(f);
    if (!read) return false;
    current_ = parseDocTypeRecord(record);
    // current_ is replaced even by an empty record; the return value tells the caller whether it
    // holds a type.
    return record[0] != '\0';
}

int DocumentTypes::RecognizeType(std::string_view text, KeyChoice keys, bool dos) {
    auto types = readTypes();
    if (!types || types->empty()) return 0;
    TypeMatcher matcher(*types, keys, dos);
    matcher.feed(text);
    int best = matcher.best();
    // Numbers count from 1, so type n sits at index n - 1; a result of 0 leaves current_
    // unchanged.
    if (best > 0) current_ = (*types)[best - 1];
    return best;
}

Result<int> DocumentTypes::RecognizeTypeInFile(const fs::path& document, KeyChoice keys, bool dos,
                                               std::size_t pieceSize) {
    auto types = readTypes();
    // A missing or unreadable Documents.Dat means no recognition.
    if (!types || types->empty()) return 0;
    PieceReader reader(document, pieceSize);
    if (!reader.isOpen()) return Result<int>::failure(reader.error());
    TypeMatcher matcher(*types, keys, dos);
    std::string piece;
    while (reader.next(piece)) matcher.feed(piece);
    // A read error after the pieces fails the recognition instead of returning a match based on
    // part of the file.
    if (!reader.error().empty()) return Result<int>::failure(document.string() + ": " + reader.error());
    int best = matcher.best();
    if (best > 0) current_ = (*types)[best - 1];
    return best;
}

Result<int> RecognizeAndRewrite(DocumentTypes& types, const fs::path& document, bool dos, std::size_t pieceSize) {
    auto match = types.RecognizeTypeInFile(document, KeyChoice::KeyText, dos, pieceSize);
    // A failure or no match is passed back as it is, and the document is not touched.
    if (!match || *match == 0) return match;
    const DocumentType& type = types.current();
    std::string key = dos ? winToDosGreek(type.keyText) : type.keyText;
    std::string replacement = dos ? winToDosGreek(type.replacementText) : type.replacementText;
    // An empty key has nothing to replace, so the document is not rewritten.
    if (!key.empty()) {
        Status rewritten = replaceInFile(document, key, replacement, pieceSize);
        if (!rewritten) return Result<int>::failure(rewritten.error());
    }
    return match;
}

}  // namespace quon
