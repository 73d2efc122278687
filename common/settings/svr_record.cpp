/*
 * Converts between OLE Automation dates and calendar times, and reads, writes or first creates the
 * 10-byte upload record with POSIX file calls. The bytes are assembled one by one in little-endian
 * order, so the layout does not depend on the host. Writes go through pwrite at offset 0 and then
 * fsync, leaving any later bytes of the file as they were. createSvrRecord opens with exclusive
 * creation, so it writes a record only where none exists.
 */
#include "common/settings/svr_record.h"

#include <cerrno>
#include <chrono>
#include <cmath>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

namespace quon {
namespace fs = std::filesystem;

namespace {

constexpr std::chrono::sys_days kOleEpoch = std::chrono::year_month_day{std::chrono::year{1899}, std::chrono::December,
                                                                        std::chrono::day{30}};

}  // namespace

double oleDate(const LocalTime& t) {
    using namespace std::chrono;
    sys_days day = year_month_day{year{t.year}, month{static_cast<unsigned>(t.month)},
                                  std::chrono::day{static_cast<unsigned>(t.day)}};
    // Whole days come from calendar arithmetic: 1 January 1900 is 2 days after the epoch, and
    // 12:00 adds 43200 / 86400 = 0.5, giving 2.5.
    double days = static_cast<double>((day - kOleEpoch).count());
    double seconds = t.hour * 3600.0 + t.minute * 60.0 + t.second + t.millisecond / 1000.0;
    return days + seconds / 86400.0;
}

LocalTime localTimeOf(double ole) {
    using namespace std::chrono;
    // Values beyond 3,000,000 days, about 8,200 years, give a zeroed LocalTime instead of reaching
    // the calendar conversion.
    if (!std::isfinite(ole) || std::fabs(ole) > 3'000'000.0) return LocalTime{};  // not a date at all
    double whole = std::trunc(ole);
    // Before the epoch the fraction still runs forwards from the day's start.
    auto ms = static_cast<long long>(std::llround(std::fabs(ole - whole) * 86'400'000.0));
    auto dayCount = static_cast<long long>(whole);
    // Rounding can reach a whole day. For 2.9999999999 the milliseconds round to 86,400,000, which
    // becomes midnight of day 3. For -1.9999999999 the whole part -1 moves one further from zero,
    // to day -2 with 0 ms.
    if (ms >= 86'400'000) {
        ms -= 86'400'000;
        dayCount += ole < 0 ? -1 : 1;
    }
    year_month_day ymd{kOleEpoch + days{dayCount}};
    return LocalTime{static_cast<int>(ymd.year()),
                     static_cast<int>(static_cast<unsigned>(ymd.month())),
                     static_cast<int>(static_cast<unsigned>(ymd.day())),
                     static_cast<int>(ms / 3'600'000),
                     static_cast<int>(ms / 60'000 % 60),
                     static_cast<int>(ms / 1000 % 60),
                     static_cast<int>(ms % 1000)};
}

fs::path svrRecordPath(const fs::path& folder, const std::string& serial) { return folder / (serial + "svr.dat"); }

SvrRecord readSvrRecord(const fs::path& file, double now) {
    unsigned char bytes[kSvrRecordSize] = {};
    int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        // A missing file means the device has no record yet, so it reads as last time now with no
        // interval. Any other open error gives an all-zero record.
        if (errno == ENOENT) return SvrRecord{now, 0};
        return SvrRecord{};
    }
    std::size_t got = 0;
    // read may return fewer bytes than asked, so it is repeated until 10 bytes are in or the end
    // or an error comes. An interrupted call is retried.
    while (got < sizeof bytes) {
        ssize_t n = ::read(fd, bytes + got, sizeof bytes - got);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        got += static_cast<std::size_t>(n);
    }
    ::close(fd);
    std::uint64_t bits = 0;
    for (int i = 0; i < 8; ++i) bits |= std::uint64_t{bytes[i]} << (8 * i);
    SvrRecord record;
    // The eight assembled bytes are copied into the double bit for bit.
    std::memcpy(&record.lastTime, &bits, sizeof bits);
    record.interval = static_cast<std::int16_t>(static_cast<std::uint16_t>(bytes[8] | (bytes[9] << 8)));
    return record;
}

namespace {

Status writeRecordTo(int fd, const fs::path& file, const SvrRecord& record) {
    unsigned char bytes[kSvrRecordSize];
    std::uint64_t bits;
    std::memcpy(&bits, &record.lastTime, sizeof bits);
    for (int i = 0; i < 8; ++i) bytes[i] = static_cast<unsigned char>(bits >> (8 * i));
    auto interval = static_cast<std::uint16_t>(record.interval);
    bytes[8] = static_cast<unsigned char>(interval & 0xFF);
    bytes[9] = static_cast<unsigned char>(interval >> 8);
    // errno is kept before close, which may change it.
    bool ok = ::pwrite(fd, bytes, sizeof bytes, 0) == static_cast<ssize_t>(sizeof bytes) && ::fsync(fd) == 0;
    int err = errno;
    ::close(fd);
    if (!ok) return Status::failure(file.string() + ": " + std::strerror(err));
    return success();
}

}  // namespace

Status writeSvrRecord(const fs::path& file, const SvrRecord& record) {
    int fd = ::open(file.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0660);
    if (fd < 0) return Status::failure(file.string() + ": " + std::strerror(errno));
    return writeRecordTo(fd, file, record);
}

Result<bool> createSvrRecord(const fs::path& file, const SvrRecord& record) {
    int fd = ::open(file.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0660);
    if (fd < 0) {
        if (errno == EEXIST) return false;
        return Result<bool>::failure(file.string() + ": " + std::strerror(errno));
    }
    if (auto written = writeRecordTo(fd, file, record); !written) {
        ::unlink(file.c_str());  // a torn first record would read as a wrong time
        return Result<bool>::failure(written.error());
    }
    return true;
}

}  // namespace quon
