/*
 * Reads and writes Documents.Dat as NUL-padded records of kDocTypeRecordSize bytes, ended by a
 * record whose first byte is NUL. fieldFault holds the per-field rules. docTypeRecord and
 * docTypeFileBytes apply them before any byte is produced, so writeDocTypeFile calls replaceFile
 * only with a list that passed them all.
 */
#include "docdesk/doc_type_file.h"

#include <system_error>

#include "common/number_text.h"
#include "common/text_file.h"
#include "docdesk/docdesk_texts.h"

namespace quon::docdesk {

namespace fs = std::filesystem;

namespace {

bool isDigit(char c) { return c >= '0' && c <= '9'; }
bool isOneDigitField(DocTypeField field) {
    return field == DocTypeField::CopyCount || field == DocTypeField::ReprintFlag || field == DocTypeField::ThirdFlag;
}

std::string withNumbers(std::string text, long long first, long long second = 0) {
    text = replaceAll(std::move(text), "%1", std::to_string(first));
    return replaceAll(std::move(text), "%2", std::to_string(second));
}

}  // namespace

Result<DocTypeList> readDocTypeFile(const fs::path& file) {
    std::error_code ec;
    // A missing file, or one whose existence cannot be checked, reads as an empty list rather than
    // as a failure.
    if (!fs::exists(file, ec)) return DocTypeList{};
    auto bytes = readFile(file);
    if (!bytes) return Result<DocTypeList>::failure(bytes.error());
    const std::string_view all = *bytes;
    DocTypeList list;
    bool ended = false;
    for (std::size_t at = 0; at < all.size(); at += kDocTypeRecordSize) {
        const std::string_view record = all.substr(at, kDocTypeRecordSize);
        // The first record starting with NUL ends the list. Records after it that do not start
        // with NUL are only counted, and those that do are not counted at all.
        if (record[0] == '\0') {
            ended = true;
        } else if (ended) {
            ++list.unreadRecords;
        } else {
            list.types.push_back(parseDocTypeRecord(record));
        }
    }
    return list;
}

std::string fieldFault(DocTypeField field, std::string_view value) {
    const std::string name = std::string("«") + text::fieldName(field) + "»: ";
    if (isOneDigitField(field)) {
        // These fields need exactly one ASCII digit, so an empty value or "10" is refused.
        return value.size() == 1 && isDigit(value[0]) ? std::string() : name + text::kOneDigit;
    }
    // A NUL byte is refused because records are padded with NUL bytes.
    if (value.find('\0') != std::string_view::npos) return name + text::kZeroByte;
    if (field == DocTypeField::KeyText && value.empty()) return name + text::kKeyEmpty;
    const std::size_t width = spanOf(field).width;
    // Example: a 23-byte value in a field 20 wide gives kTooLong with %1 = 20 and %2 = 23.
    if (value.size() > width)
        return name + withNumbers(text::kTooLong, static_cast<long long>(width), static_cast<long long>(value.size()));
    return {};
}

Result<std::string> docTypeRecord(const DocumentType& type) {
    std::string record(kDocTypeRecordSize, '\0');
    for (std::size_t i = 0; i < kDocTypeFieldCount; ++i) {
        const DocTypeField field = docTypeField(i);
        const std::string value = fieldValue(type, field);
        if (std::string fault = fieldFault(field, value); !fault.empty())
            return Result<std::string>::failure(std::move(fault));
        // Faults are checked first, so each value fits its width and the unused bytes of its span
        // stay NUL.
        record.replace(spanOf(field).offset, value.size(), value);
    }
    return record;
}

Result<std::string> docTypeFileBytes(const std::vector<DocumentType>& types) {
    if (types.size() > static_cast<std::size_t>(kMaxDocTypes))
        return Result<std::string>::failure(
            withNumbers(text::kTooMany, kMaxDocTypes, static_cast<long long>(types.size())));
    std::string bytes;
    bytes.reserve((types.size() + 1) * kDocTypeRecordSize);
    for (std::size_t n = 0; n < types.size(); ++n) {
        auto record = docTypeRecord(types[n]);
        if (!record)
            return Result<std::string>::failure(withNumbers(text::kTypeNumber, static_cast<long long>(n + 1)) +
                                                record.error());
        bytes += *record;
    }
    // The closing all-NUL record is the end mark that readDocTypeFile stops at.
    bytes.append(kDocTypeRecordSize, '\0');
    return bytes;
}

Status writeDocTypeFile(const fs::path& file, const std::vector<DocumentType>& types) {
    auto bytes = docTypeFileBytes(types);
    if (!bytes) return Status::failure(bytes.error());
    return replaceFile(file, *bytes);
}

}  // namespace quon::docdesk
