/*
 * Formats the clock window's texts and parses typed dates and times. numbers splits text into
 * digit runs of bounded width, and the parsers build on it. twoDigits keeps only the last two
 * digits, which gives the two-digit fields of the device command. serverColumn splits the
 * server-time answer at its bars.
 */
#include "tool/device_clock_format.h"

#include <chrono>
#include <cstdio>
#include <vector>

#include "common/device/box_settings.h"
#include "common/number_text.h"

namespace quon::tool {
namespace {

// Splits at any of `separators`; part i must be one to widths[i] digits.
std::optional<std::vector<int>> numbers(std::string_view text, std::string_view separators,
                                        std::vector<std::size_t> widths) {
    std::vector<int> out;
    std::size_t index = 0;
    std::string part;
    // Closes the current part. The close fails when the part is empty (two separators in a row, or
    // one at the start or end), when it is wider than its slot, or when there are more parts than
    // widths. With widths {2,2,4}, "15/3/2024" gives {15, 3, 2024}.
    auto take = [&]() -> bool {
        if (index >= widths.size() || part.empty() || part.size() > widths[index]) return false;
        out.push_back(std::stoi(part));
        part.clear();
        ++index;
        return true;
    };
    for (char c : text) {
        if (separators.find(c) != std::string_view::npos) {
            if (!take()) return std::nullopt;
        } else if (c >= '0' && c <= '9') {
            part += c;
        } else {
            // Any character other than a digit or a separator rejects the whole text, blanks
            // included, which is why callers trim first.
            return std::nullopt;
        }
    }
    // The last part has no separator after it, so it is closed here.
    if (!take()) return std::nullopt;
    return out;
}

std::string twoDigits(int value) {
    char buffer[8];
    // Only the last two digits are kept, so the year 2024 gives "24".
    std::snprintf(buffer, sizeof buffer, "%02d", value % 100);
    return buffer;
}

}  // namespace

std::string pcDateText(const LocalTime& t) {
    return std::to_string(t.day) + "-" + std::to_string(t.month) + "-" + std::to_string(t.year);
}

std::string pcTimeText(const LocalTime& t) {
    return twoDigits(t.hour) + ":" + twoDigits(t.minute) + ":" + twoDigits(t.second);
}

std::string shortDateText(const LocalTime& t) {
    return std::to_string(t.day) + "/" + std::to_string(t.month) + "/" + std::to_string(t.year);
}

std::optional<LocalTime> parseDateText(std::string_view text) {
    text = trimView(text);
    // The year's width decides its century, so it is looked at apart.
    const std::size_t lastSeparator = text.find_last_of("-/.");
    if (lastSeparator == std::string_view::npos) return std::nullopt;
    // The year's width is the number of characters after the last separator. "5/12/24" gives 2, so
    // the year becomes 2024; "5/12/99" gives 1999; "5/12/024" has three year digits and fails.
    const std::size_t yearDigits = text.size() - lastSeparator - 1;
    if (yearDigits != 2 && yearDigits != 4) return std::nullopt;
    auto parts = numbers(text, "-/.", {2, 2, 4});
    if (!parts || parts->size() != 3) return std::nullopt;
    int year = (*parts)[2];
    if (yearDigits == 2) year += year < 30 ? 2000 : 1900;
    // A four-digit year below 100, such as "0099", is refused.
    if (year < 100) return std::nullopt;
    const std::chrono::year_month_day day{std::chrono::year(year), std::chrono::month(static_cast<unsigned>((*parts)[1])),
                                          std::chrono::day(static_cast<unsigned>((*parts)[0]))};
    // year_month_day rejects days that do not exist, such as 31/4/2024, 29/2/2023, or month 0.
    if (!day.ok()) return std::nullopt;
    LocalTime out;
    out.year = year;
    out.month = (*parts)[1];
    out.day = (*parts)[0];
    return out;
}

std::optional<LocalTime> parseTimeText(std::string_view text) {
    auto parts = numbers(trimView(text), ":", {2, 2, 2});
    // A lone number such as "12" is one part and fails; "9:5" gives 09:05:00.
    if (!parts || parts->size() < 2) return std::nullopt;
    LocalTime out;
    out.hour = (*parts)[0];
    out.minute = (*parts)[1];
    out.second = parts->size() > 2 ? (*parts)[2] : 0;
    if (out.hour > 23 || out.minute > 59 || out.second > 59) return std::nullopt;
    return out;
}

LocalTime joinDateTime(const LocalTime& date, const LocalTime& time) {
    LocalTime out = date;
    out.hour = time.hour;
    out.minute = time.minute;
    out.second = time.second;
    out.millisecond = 0;
    return out;
}

std::string setClockCommand(const LocalTime& moment) {
    // Day, month and year each pass through twoDigits, so 5 December 2024 starts as "T/051224/".
    return std::string("T/") + twoDigits(moment.day) + twoDigits(moment.month) + twoDigits(moment.year) + "/" +
           formatHHMMSS(moment) + "/";
}

ClockColumn deviceColumn(const std::string& reply) {
    return {formatPattern(replyField(reply, 3), "######00-00-00"),
            formatPattern(trim(replyField(reply, 4)), "######00:00:00")};
}

ClockColumn serverColumn(const std::string& answer) {
    const std::size_t bar = answer.find('|');
    std::string date = answer.substr(0, bar);
    // Separators are replaced in the date only. When there is no bar, the date is the whole
    // answer.
    for (char& c : date)
        if (c == '/') c = '-';
    if (bar == std::string::npos) return {date, ""};
    const std::size_t next = answer.find('|', bar + 1);
    // Text after a second bar is dropped: "15/03/2024|12:00:05|x" gives {"15-03-2024",
    // "12:00:05"}.
    return {date, answer.substr(bar + 1, next == std::string::npos ? std::string::npos : next - bar - 1)};
}

}  // namespace quon::tool
