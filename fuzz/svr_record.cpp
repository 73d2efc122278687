// The per-device upload record <serial>svr.dat: 10 bytes of an OLE date and an
// interval, and whatever follows them. Reading takes any file; writing what
// was read leaves every byte as it was, and the date's moment stays valid.

#include <cmath>
#include <cstring>
#include <string>

#include "common/settings/svr_record.h"
#include "fuzz/fuzz_support.h"

using namespace quon;
using fuzz::shown;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    const auto file = svrRecordPath(fuzz::freshFolder("svr"), "ABC12345678");
    fuzz::putFile(file, bytes);

    const SvrRecord record = readSvrRecord(file, 46000.5);
    FUZZ_CHECK(writeSvrRecord(file, record).ok(), "not written");
    const std::string after = fuzz::fileBytes(file);
    if (size >= kSvrRecordSize) {
        FUZZ_CHECK(after == bytes, "written back: " + shown(bytes) + " -> " + shown(after));
    } else {
        // A short file reads with zeros for the bytes it lacks, and gets them.
        FUZZ_CHECK(after.size() == kSvrRecordSize && after.compare(0, size, bytes) == 0 &&
                       after.find_first_not_of('\0', size) == std::string::npos,
                   "a short record written back as " + shown(after));
    }
    const SvrRecord again = readSvrRecord(file, 0);
    FUZZ_CHECK(std::memcmp(&again.lastTime, &record.lastTime, sizeof record.lastTime) == 0 &&
                   again.interval == record.interval,
               "the record reads back differently");

    // The moment the date names is a real one, and names the same date again
    // to the millisecond.
    const LocalTime t = localTimeOf(record.lastTime);
    const bool noMoment = t.year == 0 && t.month == 0 && t.day == 0;  // not a date at all
    FUZZ_CHECK(noMoment || (t.month >= 1 && t.month <= 12 && t.day >= 1 && t.day <= 31 && t.hour >= 0 && t.hour < 24 &&
                   t.minute >= 0 && t.minute < 60 && t.second >= 0 && t.second < 60 && t.millisecond >= 0 &&
                   t.millisecond < 1000),
               "date " + std::to_string(record.lastTime) + " names no moment");
    if (std::isfinite(record.lastTime) && record.lastTime >= 0 && !noMoment) {
        const double back = oleDate(t);
        FUZZ_CHECK(std::fabs(back - record.lastTime) <= 0.5 / 86'400'000.0 + 1e-12 + 1e-13 * std::fabs(record.lastTime),
                   "date " + std::to_string(record.lastTime) + " comes back as " + std::to_string(back));
    }
    return 0;
}
