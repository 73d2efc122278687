/*
 * Sends one POST through libcurl's easy interface and collects the whole reply in memory, while
 * withScheme prepares a settings address beforehand. Global libcurl setup runs once per process,
 * and each call builds and frees its own handle and header list. A transfer failure becomes a
 * failure naming the URL, but an HTTP error status is still a success that carries that status.
 */
#include "component/http_post.h"

#include <curl/curl.h>
#include <mutex>

#include "common/number_text.h"

namespace quon::component {
namespace {

// The write callback appends each chunk to the std::string set as WRITEDATA. Returning fewer bytes
// than size*count would make libcurl abort the transfer.
size_t collect(char* data, size_t size, size_t count, void* target) {
    static_cast<std::string*>(target)->append(data, size * count);
    return size * count;
}

void initialiseCurlOnce() {
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

}  // namespace

std::string withScheme(const std::string& address) {
    std::string text = trim(address);
    std::string lower = lowerAscii(text);
    if (lower.rfind("http://", 0) == 0 || lower.rfind("https://", 0) == 0) return text;
    if (text.find("://") != std::string::npos) return text;  // refused by httpPost, never guessed
    return "https://" + text;
}

Result<HttpAnswer> httpPost(const HttpRequest& request) {
    initialiseCurlOnce();
    CURL* curl = curl_easy_init();
    if (!curl) return Result<HttpAnswer>::failure("libcurl could not start");
    HttpAnswer answer;
    curl_slist* headers = nullptr;
    std::string contentType = "Content-Type: " + request.contentType;
    headers = curl_slist_append(headers, contentType.c_str());
    // An empty "Expect:" header stops libcurl from sending "Expect: 100-continue" for larger
    // bodies and waiting for the server's go-ahead.
    headers = curl_slist_append(headers, "Expect:");
    for (const auto& h : request.headers) headers = curl_slist_append(headers, h.c_str());
    char errorText[CURL_ERROR_SIZE] = {0};

    curl_easy_setopt(curl, CURLOPT_URL, request.url.c_str());
    curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(curl, CURLOPT_FOLLOWLOCATION, 0L);
    curl_easy_setopt(curl, CURLOPT_NOPROXY, "localhost,127.0.0.1,::1");
    curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(curl, CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(curl, CURLOPT_SSL_VERIFYHOST, 2L);
    curl_easy_setopt(curl, CURLOPT_TIMEOUT_MS, request.timeoutMs);
    curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT_MS, request.timeoutMs);
    curl_easy_setopt(curl, CURLOPT_POST, 1L);
    // libcurl does not copy POSTFIELDS, so request.body must outlive curl_easy_perform, as it does
    // here. The explicit size lets a body with zero bytes be sent.
    curl_easy_setopt(curl, CURLOPT_POSTFIELDS, request.body.data());
    curl_easy_setopt(curl, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(request.body.size()));
    curl_easy_setopt(curl, CURLOPT_HTTPHEADER, headers);
    curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, collect);
    curl_easy_setopt(curl, CURLOPT_WRITEDATA, &answer.body);
    curl_easy_setopt(curl, CURLOPT_ERRORBUFFER, errorText);

    CURLcode rc = curl_easy_perform(curl);
    // The status is read only on CURLE_OK, so it stays 0 when the transfer failed.
    if (rc == CURLE_OK) curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &answer.status);
    curl_slist_free_all(headers);
    curl_easy_cleanup(curl);
    if (rc != CURLE_OK)
        return Result<HttpAnswer>::failure(request.url + ": " + (errorText[0] ? errorText : curl_easy_strerror(rc)));
    return answer;
}

}  // namespace quon::component
