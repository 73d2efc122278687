#pragma once
// What the tax server's answer to one upload means. A tax server answers
// with a status and a text whose first line is the number of minutes until
// the device should call again:
//   2xx and minutes        the files were received
//   409                    they had been received before: as good as sent
//   408, 429, 5xx          busy or failing: try later
//   401, 403, 404, 405,    the address, or the credentials of the device or
//   407, 421               of a proxy, are wrong: nothing about the file, so
//                          it is tried again once they are put right
//   any other 4xx          this file is refused for good
//   anything else          no tax server's answer (a portal's page, a
//                          redirect, garbage): never a delivery, try later

#include <string>
#include <string_view>

namespace quon::component {

inline constexpr int kDefaultIntervalMinutes = 60;
inline constexpr int kMaxIntervalMinutes = 546;  // what quonUpdater's 16-bit due test can hold

enum class TaxVerdict { Received, AlreadyReceived, TryLater, Refused, NotTaxServer };

struct TaxAnswer {
    TaxVerdict verdict = TaxVerdict::NotTaxServer;
    int minutes = kDefaultIntervalMinutes;  // until the next contact; kept within 0..kMaxIntervalMinutes
    std::string summary;                    // "HTTP 422: the server's first line", for the user (UTF-8)
};

TaxAnswer judgeTaxAnswer(long status, std::string_view body);

// Whether the upload counts as done with this answer.
inline bool delivered(TaxVerdict v) { return v == TaxVerdict::Received || v == TaxVerdict::AlreadyReceived; }

}  // namespace quon::component
