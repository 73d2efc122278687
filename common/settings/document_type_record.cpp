/*
 * Turns a fixed-width document-type record into a DocumentType and maps DocTypeField codes to its
 * members both ways. parseDocTypeRecord takes each field's byte span from spanOf, cuts it at the
 * first zero byte and stores it with setFieldValue, so fieldValue and setFieldValue must agree on
 * every field. copies and reprint read numbers and truths out of the stored text.
 */
#include "common/settings/document_type_record.h"

namespace quon {

namespace {

bool isDigit(char c) { return c >= '0' && c <= '9'; }

// A text field: the bytes up to the first zero.
std::string_view textField(std::string_view record, FieldSpan span) {
    // A field starting past the record's end is empty; one the record cuts short keeps whatever
    // bytes are there.
    if (span.offset >= record.size()) return {};
    std::string_view field = record.substr(span.offset, span.width);
    return field.substr(0, field.find('\0'));
}

std::string flagValue(char flag) { return flag == 0 ? std::string() : std::string(1, flag); }

}  // namespace

std::optional<int> DocumentType::copies() const {
    // Exactly one digit counts: "3" gives 3, while "12", "" or "x" give no count.
    if (copyCount.size() != 1 || !isDigit(copyCount[0])) return std::nullopt;
    return copyCount[0] - '0';
}

std::optional<bool> DocumentType::reprint() const {
    // '0' means no, '1' to '9' mean yes, and any other byte, zero included, means unknown.
    if (!isDigit(reprintFlag)) return std::nullopt;
    return reprintFlag != '0';
}

std::string fieldValue(const DocumentType& type, DocTypeField field) {
    switch (field) {
        case DocTypeField::KeyText: return type.keyText;
        case DocTypeField::CopyCount: return type.copyCount;
        case DocTypeField::ReprintFlag: return flagValue(type.reprintFlag);
        case DocTypeField::ThirdFlag: return flagValue(type.thirdFlag);
        case DocTypeField::CopyText1:
        case DocTypeField::CopyText2:
        case DocTypeField::CopyText3:
        case DocTypeField::CopyText4:
        case DocTypeField::CopyText5:
            // This relies on the five copy-text codes being consecutive: CopyText3 gives index 2.
            return type.copyTexts[static_cast<std::size_t>(field) - static_cast<std::size_t>(DocTypeField::CopyText1)];
        case DocTypeField::SecondKeyText: return type.secondKeyText;
        case DocTypeField::ThirdKeyText: return type.thirdKeyText;
        case DocTypeField::ReplacementText: return type.replacementText;
        case DocTypeField::CopyMarker: return type.copyMarker;
    }
    // A value outside the enum gives an empty string.
    return {};
}

void setFieldValue(DocumentType& type, DocTypeField field, std::string_view value) {
    // Flags keep only the first byte; an empty value stores zero, which fieldValue reads back as
    // empty.
    const char first = value.empty() ? '\0' : value.front();
    switch (field) {
        case DocTypeField::KeyText: type.keyText = value; break;
        case DocTypeField::CopyCount: type.copyCount = value; break;
        case DocTypeField::ReprintFlag: type.reprintFlag = first; break;
        case DocTypeField::ThirdFlag: type.thirdFlag = first; break;
        case DocTypeField::CopyText1:
        case DocTypeField::CopyText2:
        case DocTypeField::CopyText3:
        case DocTypeField::CopyText4:
        case DocTypeField::CopyText5:
            type.copyTexts[static_cast<std::size_t>(field) - static_cast<std::size_t>(DocTypeField::CopyText1)] = value;
            break;
        case DocTypeField::SecondKeyText: type.secondKeyText = value; break;
        case DocTypeField::ThirdKeyText: type.thirdKeyText = value; break;
        case DocTypeField::ReplacementText: type.replacementText = value; break;
        case DocTypeField::CopyMarker: type.copyMarker = value; break;
    }
}

DocumentType parseDocTypeRecord(std::string_view record) {
    DocumentType type;
    for (std::size_t i = 0; i < kDocTypeFieldCount; ++i) {
        const DocTypeField field = docTypeField(i);
        setFieldValue(type, field, textField(record, spanOf(field)));
    }
    return type;
}

}  // namespace quon
