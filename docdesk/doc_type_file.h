#pragma once
// Documents.Dat as docdesk reads and writes it: the types the signing engine
// sees, written back as the engine reads them (record layout:
// common/settings/document_type_record.h).

#include <filesystem>
#include <string>
#include <vector>

#include "common/result.h"
#include "common/settings/document_type_record.h"

namespace quon::docdesk {

// The file holds at most 999 records and the list needs its empty end record.
inline constexpr int kMaxDocTypes = kMaxDocTypeRecords - 1;

struct DocTypeList {
    std::vector<DocumentType> types;  // the records before the first empty one
    int unreadRecords = 0;            // filled records after it, which the engine never reads
};

// A missing file is an empty list. A last record cut short reads as
// zero-padded, as the engine reads it.
Result<DocTypeList> readDocTypeFile(const std::filesystem::path& file);

// Why `value` (Windows-1253 bytes) cannot be stored in `field`, as a message
// that starts with the field's name; empty when it can.
std::string fieldFault(DocTypeField field, std::string_view value);

// One record of 2313 bytes, every text followed by zero bytes to its width;
// refused, naming the field, when a value does not fit it.
Result<std::string> docTypeRecord(const DocumentType& type);

// The whole file: a record for each type and the empty record that ends the
// list; refused, naming the type and the field, when one does not fit.
Result<std::string> docTypeFileBytes(const std::vector<DocumentType>& types);

// Replaces the file whole (written beside it, then renamed over it): a
// failure leaves the old file.
Status writeDocTypeFile(const std::filesystem::path& file, const std::vector<DocumentType>& types);

}  // namespace quon::docdesk
