#pragma once
// One HTTP(S) POST with libcurl. Only http and https are spoken (an address
// from the settings can never make it read a local file or speak another
// protocol), certificates are always checked, redirects are not followed, and
// loopback addresses never go through a proxy.

#include <string>
#include <vector>

#include "common/result.h"

namespace quon::component {

struct HttpRequest {
    std::string url;
    std::string contentType;
    std::string body;
    std::vector<std::string> headers;  // "Name: value"
    long timeoutMs = 30000;
};

struct HttpAnswer {
    long status = 0;
    std::string body;
};

// The server's answer (any status), or why none came (address, connection,
// timeout).
Result<HttpAnswer> httpPost(const HttpRequest& request);

// An address without a scheme gets "https://": the safe default for a tax
// server. "http://" stays when written out.
std::string withScheme(const std::string& address);

}  // namespace quon::component
