/*
 * Turns a tax server's HTTP status and body into a TaxAnswer holding a verdict, the minutes until
 * the next contact and a one-line summary for the user. The body's first line, trimmed of spaces
 * and tabs, counts as minutes only when it is one to nine digits, and is capped at
 * kMaxIntervalMinutes. The status alone picks the verdict, except that a 2xx without such a count
 * is taken as no tax server's answer.
 */
#include "component/tax_answer.h"

#include <algorithm>
#include <optional>

#include "common/codec.h"
#include "common/number_text.h"

namespace quon::component {
namespace {

std::string_view firstLine(std::string_view body) {
    if (body.size() >= 3 && body.substr(0, 3) == "\xEF\xBB\xBF") body.remove_prefix(3);
    return body.substr(0, body.find_first_of("\r\n"));
}

// Minutes as a tax server writes them: a whole number of digits alone on the
// first line. "15.5" or "-3" is nobody's interval.
std::optional<int> minutesOf(std::string_view body) {
    std::string_view line = firstLine(body);
    while (!line.empty() && (line.front() == ' ' || line.front() == '\t')) line.remove_prefix(1);
    while (!line.empty() && (line.back() == ' ' || line.back() == '\t')) line.remove_suffix(1);
    // At most nine digits keep stoi inside int range; for example " 30 " gives 30, while "15.5",
    // "-3" or an empty line give no count and so the default.
    if (line.empty() || line.size() > 9 ||
        !std::all_of(line.begin(), line.end(), [](char c) { return c >= '0' && c <= '9'; }))
        return std::nullopt;
    return std::min(std::stoi(std::string(line)), kMaxIntervalMinutes);
}

bool looksUtf8(std::string_view text) {
    for (std::size_t i = 0; i < text.size();) {
        const auto c = static_cast<unsigned char>(text[i]);
        // The lead byte gives the number of continuation bytes; for example C3 A9 is one lead plus
        // one continuation. Each continuation must have the form 10xxxxxx, and a sequence running
        // past the end fails.
        const std::size_t extra = c < 0x80 ? 0 : (c >> 5) == 6 ? 1 : (c >> 4) == 14 ? 2 : (c >> 3) == 30 ? 3 : 9;
        if (extra == 9 || i + extra >= text.size() + (extra == 0 ? 1 : 0)) return false;
        for (std::size_t k = 1; k <= extra; ++k)
            if ((static_cast<unsigned char>(text[i + k]) >> 6) != 2) return false;
        i += extra + 1;
    }
    return true;
}

// The status and the first line of what came back, short and printable.
std::string summaryOf(long status, std::string_view body) {
    std::string line(firstLine(body).substr(0, 200));
    for (char& c : line)
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7f) c = ' ';
    std::string text = "HTTP " + std::to_string(status);
    if (!line.empty()) text += ": " + (looksUtf8(line) ? line : win1253ToUtf8(line));
    return text;
}

bool aboutTheAddress(long status) {
    return status == 401 || status == 403 || status == 404 || status == 405 || status == 407 || status == 421;
}

}  // namespace

TaxAnswer judgeTaxAnswer(long status, std::string_view body) {
    TaxAnswer answer;
    answer.summary = summaryOf(status, body);
    const std::optional<int> minutes = minutesOf(body);
    if (minutes) answer.minutes = *minutes;
    // 409 is tested first, because it would otherwise fall in the refused 4xx range. For example,
    // 422 gives Refused, 200 with "30" gives Received with 30 minutes, and 302 with a page as body
    // gives NotTaxServer with 60.
    if (status == 409) {
        answer.verdict = TaxVerdict::AlreadyReceived;
    } else if (status >= 200 && status <= 299) {
        answer.verdict = minutes ? TaxVerdict::Received : TaxVerdict::NotTaxServer;
    } else if (status == 408 || status == 429 || (status >= 500 && status <= 599) || aboutTheAddress(status)) {
        answer.verdict = TaxVerdict::TryLater;
    } else if (status >= 400 && status <= 499) {
        answer.verdict = TaxVerdict::Refused;
    } else {
        answer.verdict = TaxVerdict::NotTaxServer;
    }
    if (!minutes) answer.minutes = kDefaultIntervalMinutes;
    return answer;
}

}  // namespace quon::component
