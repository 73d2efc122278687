#pragma once
// The tax server's clock, as its web server tells it: one HEAD request whose
// answer's Date header gives the server's time, shown in this PC's time zone
// so that it can be set beside the PC's and the device's clocks.
//
// The address is used only as an http or https address: no other protocol,
// no redirect followed, certificates always checked. Both the connection and
// the whole request are bounded, so a server that never answers costs at
// most the total timeout.

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "common/result.h"

namespace quon {

struct ServerTimeOptions {
    std::chrono::milliseconds connectTimeout{2'000};
    std::chrono::milliseconds totalTimeout{3'000};
};

// The address as the request's URL: an address without a scheme gets
// "https://"; anything but http and https, or an address without a host, is
// refused with the reason.
Result<std::string> serverTimeUrl(const std::string& address);

// An HTTP Date header's value (RFC 7231 and its two older forms) as seconds
// since 1970 (UTC); nothing when it is not a date.
std::optional<std::int64_t> parseHttpDate(std::string_view value);

// A moment as the server-time answer gives it, in this PC's time zone:
// "DD/MM/YYYY|HH:MM:SS".
std::string serverDateTimeText(std::int64_t secondsSince1970);

// getServerDateTimeraw: the server's date and time as "DD/MM/YYYY|HH:MM:SS",
// or why there is none (address refused, no connection, timeout, an answer
// without a Date header). Any HTTP status carries the server's Date.
Result<std::string> getServerDateTimeraw(const std::string& server, const ServerTimeOptions& options = {});

}  // namespace quon
