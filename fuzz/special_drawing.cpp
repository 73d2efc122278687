// The special drawing (.fmp): fixed records of 148 bytes. Every whole record
// reads, and what was read writes back to the same records; a record's bytes
// survive decoding and encoding but for the forms the format folds (padding
// of the texts, any non-zero "visible").

#include <string>

#include "common/settings/special_drawing.h"
#include "fuzz/fuzz_support.h"

using namespace quon;
using fuzz::shown;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    const auto folder = fuzz::freshFolder("fmp");
    const auto file = specialDrawingPath(folder, "FrmPrint");
    fuzz::putFile(file, bytes);

    const auto records = readSpecialDrawing(file);
    FUZZ_CHECK(records.ok(), "not read: " + records.error());
    FUZZ_CHECK(records->size() == size / kSpecialDrawingRecordSize, "records lost");
    for (const SpecialDrawingRecord& r : *records) {
        const std::string encoded = encodeDrawingRecord(r);
        FUZZ_CHECK(encoded.size() == kSpecialDrawingRecordSize, "a record of " + std::to_string(encoded.size()));
        FUZZ_CHECK(decodeDrawingRecord(encoded) == r, "record " + shown(encoded) + " does not decode to itself");
    }
    FUZZ_CHECK(writeSpecialDrawing(file, *records).ok(), "not written");
    const auto again = readSpecialDrawing(file);
    FUZZ_CHECK(again.ok() && *again == *records, "the records change when written back");
    return 0;
}
