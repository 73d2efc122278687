#pragma once
// Document types: Documents.Dat lets an installation recognise each kind of
// document by texts that occur in it, print it under another title, and ask
// for copies, each marked with its own text. The file belongs to the
// document-type management program; the engine only reads it.
//
// The record layout and its fields: common/settings/document_type_record.h.

#include <array>
#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "common/result.h"
#include "common/settings/document_type_record.h"
#include "common/text_file.h"

namespace quon {

// Which text of a type stands for it in a document: before signing the key
// text; in the copy step the replacement text the document now carries (the
// key text when the type has no replacement text).
enum class KeyChoice { KeyText, ReplacementText };

class DocumentTypes {
public:
    // Documents.Dat lies in `folder` (the engine's current folder).
    explicit DocumentTypes(std::filesystem::path folder);

    const std::filesystem::path& file() const { return file_; }

    // The number of types, that of the last filled record before the first
    // empty one; it also loads that type. False, with a count of 0, when the
    // file cannot be read. A missing file is created empty, as the document-type
    // program expects to find one.
    bool CountDocTypes(int& count);

    // Loads record n, filled or not; true when it is filled. False, with
    // nothing loaded, when the record cannot be read (n below 1, no file).
    bool LoadDocType(int n);

    // The type last loaded.
    const DocumentType& current() const { return current_; }

    // The number of the type that matches `text`, or 0; the match is loaded.
    // A type matches when its key (by `keys`), second and third key texts all
    // occur (case-sensitive; with `dos` the three are first put into DOS Greek)
    // and its replacement text is not blank. The longest key wins; on equal
    // lengths the later type.
    int RecognizeType(std::string_view text, KeyChoice keys, bool dos);

    // The same over a whole document read piece by piece: the texts may lie
    // anywhere in it, straddling pieces too.
    Result<int> RecognizeTypeInFile(const std::filesystem::path& document, KeyChoice keys, bool dos,
                                    std::size_t pieceSize = kPieceSize);

private:
    // The filled records before the first empty one; nothing when the file
    // cannot be read.
    std::optional<std::vector<DocumentType>> readTypes();

    std::filesystem::path file_;
    DocumentType current_;
};

// Recognition before signing: when a type matches the document, every
// occurrence of its key text is replaced by its replacement text (both in DOS
// Greek with `dos`) throughout the document, which is rewritten whole. The
// matching type's number, or 0 with the document left as it was.
Result<int> RecognizeAndRewrite(DocumentTypes& types, const std::filesystem::path& document, bool dos,
                                std::size_t pieceSize = kPieceSize);

}  // namespace quon
