#pragma once
// One record of Documents.Dat, the document-type file: the signing engine
// reads it to recognise documents and make their copies, docdesk writes it.
// Both take the layout from here.
//
// Documents.Dat: fixed records of 2313 bytes, numbered from 1, Windows-1253
// texts that end at their first zero byte.
//
//   offset width  field
//      0     51   key text          must occur; printed as the replacement text
//     51      1   copy count        one digit
//     52      1   reprint flag      one digit, "0" false: copies by reprint
//     53      1   third flag        one digit, not used further
//     54  5x251   copy texts 1-5    put in place of the copy marker in copy k
//   1309    251   second key text   must occur too (empty: always)
//   1560    251   third key text    must occur too (empty: always)
//   1811    251   replacement text  a type without it never matches
//   2062    251   copy marker       the text the copy texts replace
//
// The list ends at the first record whose first byte is zero; at most 999
// records are examined, and a file whose first 999 are all filled counts as
// having none.

#include <array>
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace quon {

inline constexpr const char* kDocumentsFileName = "Documents.Dat";
inline constexpr std::size_t kDocTypeRecordSize = 2313;
inline constexpr int kMaxDocTypeRecords = 999;

// The thirteen fields of a record, in the order they lie in it.
enum class DocTypeField {
    KeyText,
    CopyCount,
    ReprintFlag,
    ThirdFlag,
    CopyText1,
    CopyText2,
    CopyText3,
    CopyText4,
    CopyText5,
    SecondKeyText,
    ThirdKeyText,
    ReplacementText,
    CopyMarker,
};
inline constexpr std::size_t kDocTypeFieldCount = 13;

struct FieldSpan {
    std::size_t offset;
    std::size_t width;
};

// Where each field lies, indexed by DocTypeField.
inline constexpr std::array<FieldSpan, kDocTypeFieldCount> kDocTypeLayout{{
    {0, 51},
    {51, 1},
    {52, 1},
    {53, 1},
    {54, 251},
    {305, 251},
    {556, 251},
    {807, 251},
    {1058, 251},
    {1309, 251},
    {1560, 251},
    {1811, 251},
    {2062, 251},
}};

constexpr FieldSpan spanOf(DocTypeField field) { return kDocTypeLayout[static_cast<std::size_t>(field)]; }
constexpr DocTypeField docTypeField(std::size_t index) { return static_cast<DocTypeField>(index); }

struct DocumentType {
    std::string keyText;
    std::string copyCount;  // as stored: one digit, or empty
    char reprintFlag = 0;   // as stored
    char thirdFlag = 0;     // as stored
    std::array<std::string, 5> copyTexts;
    std::string secondKeyText;
    std::string thirdKeyText;
    std::string replacementText;
    std::string copyMarker;

    // The number of copies; nothing when the field is not a digit.
    std::optional<int> copies() const;
    // Copies are made by the reprint function; nothing when the flag is not a digit.
    std::optional<bool> reprint() const;
    bool third() const { return thirdFlag != 0 && thirdFlag != '0'; }

    bool operator==(const DocumentType&) const = default;
};

// A field's bytes as its record holds them up to the first zero: a flag is
// one byte, or none for a zero byte.
std::string fieldValue(const DocumentType& type, DocTypeField field);
// Sets a field from such bytes (a flag takes the first byte, zero when empty).
void setFieldValue(DocumentType& type, DocTypeField field, std::string_view value);

// One record's fields; `record` shorter than a record reads as zero-padded.
DocumentType parseDocTypeRecord(std::string_view record);

}  // namespace quon
