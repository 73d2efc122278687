/*
 * Converts a local time to an OLE Automation date and writes the 10-byte upload record in place at
 * the start of the file.
 */
#include "component/upload_record.h"

#include <cerrno>
#include <chrono>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

namespace quon::component {

double oleDate(const LocalTime& t) {
    using namespace std::chrono;
    sys_days day = year_month_day{year{t.year}, month{static_cast<unsigned>(t.month)},
                                  std::chrono::day{static_cast<unsigned>(t.day)}};
    sys_days epoch = year_month_day{year{1899}, December, std::chrono::day{30}};
    // Counts whole days through the chrono civil calendar; for example, 1 January 1900 at 12:00
    // gives 2 days plus 43200/86400, that is 2.5.
    double days = static_cast<double>((day - epoch).count());
    double seconds = t.hour * 3600.0 + t.minute * 60.0 + t.second + t.millisecond / 1000.0;
    return days + seconds / 86400.0;
}

Status writeUploadRecord(const std::filesystem::path& file, double lastTime, std::int16_t intervalMinutes) {
    unsigned char record[10];
    std::uint64_t bits;
    std::memcpy(&bits, &lastTime, sizeof bits);
    for (int i = 0; i < 8; ++i) record[i] = static_cast<unsigned char>(bits >> (8 * i));
    // Casting to uint16 keeps the two's-complement bits, so -1 is written as FF FF.
    auto interval = static_cast<std::uint16_t>(intervalMinutes);
    record[8] = static_cast<unsigned char>(interval & 0xFF);
    record[9] = static_cast<unsigned char>(interval >> 8);
    // Without O_TRUNC the bytes past the first ten are kept. errno is saved before close can
    // change it.
    int fd = ::open(file.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0644);
    if (fd < 0) return Status::failure(file.string() + ": " + std::strerror(errno));
    bool ok = ::pwrite(fd, record, sizeof record, 0) == static_cast<ssize_t>(sizeof record) && ::fsync(fd) == 0;
    int err = errno;
    ::close(fd);
    if (!ok) return Status::failure(file.string() + ": " + std::strerror(err));
    return success();
}

}  // namespace quon::component
