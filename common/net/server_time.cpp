/*
 * Reads the time a web server reports. An address is turned into an http or https URL, one HEAD
 * request is sent with libcurl, the Date header of the final answer is parsed, and the result is
 * returned as local-time text. getServerDateTimeraw runs these steps in that order, and
 * serverTimeUrl, parseHttpDate and serverDateTimeText can also be called on their own. libcurl's
 * global setup runs once per process, before the first easy handle is made.
 */
#include "common/net/server_time.h"

#include <cstdio>
#include <ctime>
#include <curl/curl.h>
#include <memory>
#include <mutex>

#include "common/number_text.h"

namespace quon {
namespace {

void initialiseCurlOnce() {
    static std::once_flag once;
    // call_once runs the global setup only once, even when several threads start a request at the
    // same moment.
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

struct UrlFree {
    void operator()(CURLU* url) const { curl_url_cleanup(url); }
};
struct EasyFree {
    void operator()(CURL* curl) const { curl_easy_cleanup(curl); }
};

// One part of a parsed URL; empty when it has none.
std::string urlPart(CURLU* url, CURLUPart part) {
    char* text = nullptr;
    if (curl_url_get(url, part, &text, 0) != CURLUE_OK || !text) return {};
    std::string out(text);
    curl_free(text);
    return out;
}

// The Date header of the last answer (an interim answer such as "100
// Continue" is followed by the real one).
struct DateHeader {
    std::string value;
};

// libcurl calls this once per header line. A status line ("HTTP/...") starts a new answer and
// drops the Date of any earlier one. Returning the full length tells libcurl the line was taken;
// any other count makes it abort the transfer.
size_t readHeader(char* data, size_t size, size_t count, void* target) {
    auto* header = static_cast<DateHeader*>(target);
    const std::string_view line(data, size * count);
    if (line.starts_with("HTTP/")) header->value.clear();
    // Requiring more than five characters skips a bare "Date:". The header name is matched without
    // regard to case, and trailing CR and LF are cut before trimming.
    if (line.size() > 5 && lowerAscii(line.substr(0, 5)) == "date:") {
        std::string value(line.substr(5));
        while (!value.empty() && (value.back() == '\r' || value.back() == '\n')) value.pop_back();
        header->value = trim(value);
    }
    return size * count;
}

}  // namespace

Result<std::string> serverTimeUrl(const std::string& address) {
    std::string text = trim(address);
    if (text.empty()) return Result<std::string>::failure("Δεν δόθηκε διεύθυνση server");
    if (text.find("://") == std::string::npos) text = "https://" + text;
    std::unique_ptr<CURLU, UrlFree> url(curl_url());
    if (!url) return Result<std::string>::failure("libcurl could not start");
    if (curl_url_set(url.get(), CURLUPART_URL, text.c_str(), 0) != CURLUE_OK)
        return Result<std::string>::failure("Λάθος διεύθυνση server: " + text);
    const std::string scheme = lowerAscii(urlPart(url.get(), CURLUPART_SCHEME));
    if (scheme != "http" && scheme != "https")
        return Result<std::string>::failure("Η διεύθυνση του server δεν είναι http ή https: " + text);
    if (urlPart(url.get(), CURLUPART_HOST).empty())
        return Result<std::string>::failure("Λάθος διεύθυνση server: " + text);
    // The URL is returned as libcurl rebuilt it, not as it was typed.
    return urlPart(url.get(), CURLUPART_URL);
}

std::optional<std::int64_t> parseHttpDate(std::string_view value) {
    const std::string text = trim(value);
    if (text.empty()) return std::nullopt;
    const time_t seconds = curl_getdate(text.c_str(), nullptr);
    // curl_getdate gives -1 for a text it cannot read.
    if (seconds == -1) return std::nullopt;
    return static_cast<std::int64_t>(seconds);
}

std::string serverDateTimeText(std::int64_t secondsSince1970) {
    const time_t seconds = static_cast<time_t>(secondsSince1970);
    std::tm local{};
    // The machine's own time zone is used; a time that cannot be converted gives empty text. The
    // parts are day/month/four-digit year|hour:minute:second, each zero-padded.
    if (!::localtime_r(&seconds, &local)) return {};
    char buffer[48];
    std::snprintf(buffer, sizeof buffer, "%02d/%02d/%04d|%02d:%02d:%02d", local.tm_mday, local.tm_mon + 1,
                  local.tm_year + 1900, local.tm_hour, local.tm_min, local.tm_sec);
    return buffer;
}

Result<std::string> getServerDateTimeraw(const std::string& server, const ServerTimeOptions& options) {
    auto url = serverTimeUrl(server);
    if (!url) return Result<std::string>::failure(url.error());
    initialiseCurlOnce();
    std::unique_ptr<CURL, EasyFree> curl(curl_easy_init());
    if (!curl) return Result<std::string>::failure("libcurl could not start");
    DateHeader date;
    char errorText[CURL_ERROR_SIZE] = {0};
    CURL* c = curl.get();
    curl_easy_setopt(c, CURLOPT_URL, url->c_str());
    // Only http and https are allowed, and redirects are not followed, so the Date comes from the
    // addressed server itself.
    curl_easy_setopt(c, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(c, CURLOPT_FOLLOWLOCATION, 0L);
    // Local addresses skip any configured proxy.
    curl_easy_setopt(c, CURLOPT_NOPROXY, "localhost,127.0.0.1,::1");
    // The request runs off the window's thread: no signals for the timeouts.
    curl_easy_setopt(c, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(c, CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(c, CURLOPT_SSL_VERIFYHOST, 2L);
    // connectTimeout bounds the connection alone, and totalTimeout bounds the whole request.
    curl_easy_setopt(c, CURLOPT_CONNECTTIMEOUT_MS, static_cast<long>(options.connectTimeout.count()));
    curl_easy_setopt(c, CURLOPT_TIMEOUT_MS, static_cast<long>(options.totalTimeout.count()));
    curl_easy_setopt(c, CURLOPT_NOBODY, 1L);  // HEAD: only the headers are wanted
    curl_easy_setopt(c, CURLOPT_HEADERFUNCTION, readHeader);
    curl_easy_setopt(c, CURLOPT_HEADERDATA, &date);
    curl_easy_setopt(c, CURLOPT_ERRORBUFFER, errorText);

    const CURLcode rc = curl_easy_perform(c);
    if (rc != CURLE_OK)
        return Result<std::string>::failure(*url + ": " + (errorText[0] ? errorText : curl_easy_strerror(rc)));
    if (date.value.empty()) return Result<std::string>::failure(*url + ": η απάντηση δεν έχει ημερομηνία (Date)");
    const auto seconds = parseHttpDate(date.value);
    if (!seconds) return Result<std::string>::failure(*url + ": ημερομηνία που δεν διαβάζεται: " + date.value);
    return serverDateTimeText(*seconds);
}

}  // namespace quon
