#include "driver/output/cups_printer_system.h"

#include <cups/cups.h>
#include <memory>
#include <sys/socket.h>
#include <unistd.h>

#include "common/number_text.h"

namespace quon {

namespace {

struct HttpCloser {
    void operator()(http_t* http) const { httpClose(http); }
};
using Connection = std::unique_ptr<http_t, HttpCloser>;

// "host:port" (the port optional), a socket path, or empty for the default.
// Every wait on the connection (connecting, sending, the server's answer) is
// bounded by `wait`: a server that stops answering fails the call.
Connection connectTo(const std::string& server, std::chrono::milliseconds wait) {
    std::string host = server.empty() ? cupsServer() : server;
    int port = ippPort();
    if (!server.empty() && host.front() != '/') {
        std::size_t colon = host.rfind(':');
        if (colon != std::string::npos && host.find(':') == colon) {
            auto number = parseWholeNumber(host.substr(colon + 1));
            if (number && *number > 0 && *number < 65536) {
                port = static_cast<int>(*number);
                host.resize(colon);
            }
        }
    }
    Connection http(httpConnect2(host.c_str(), port, nullptr, AF_UNSPEC, cupsEncryption(), 1,
                                 static_cast<int>(wait.count()), nullptr));
    // Without a timeout callback a wait that runs out ends the request.
    if (http) httpSetTimeout(http.get(), std::chrono::duration<double>(wait).count(), nullptr, nullptr);
    return http;
}

struct Dests {
    cups_dest_t* list = nullptr;
    int count = 0;
    ~Dests() { cupsFreeDests(count, list); }
};

std::string destName(const cups_dest_t& dest) {
    std::string name = dest.name;
    if (dest.instance) name += "/" + std::string(dest.instance);
    return name;
}

// How long a server that did not answer is left alone.
constexpr std::chrono::minutes kSilentServerRest(1);

}  // namespace

CupsPrinterSystem::CupsPrinterSystem(std::string server, std::chrono::milliseconds wait)
    : server_(std::move(server)), wait_(wait) {}

bool CupsPrinterSystem::mayAsk() const { return Clock::now() >= silentUntil_; }

void CupsPrinterSystem::noteCall(Clock::time_point started, bool failed) {
    if (failed && Clock::now() - started >= wait_) silentUntil_ = Clock::now() + kSilentServerRest;
}

std::vector<std::string> CupsPrinterSystem::printerNames() {
    std::vector<std::string> names;
    if (!mayAsk()) return names;
    const auto started = Clock::now();
    Connection http = connectTo(server_, wait_);
    Dests dests;
    if (http) dests.count = cupsGetDests2(http.get(), &dests.list);
    // A server with no queue answers at once; a silent one takes the wait.
    noteCall(started, dests.count == 0);
    for (int i = 0; i < dests.count; ++i) names.push_back(destName(dests.list[i]));
    return names;
}

std::string CupsPrinterSystem::defaultPrinter() {
    if (!mayAsk()) return {};
    const auto started = Clock::now();
    Connection http = connectTo(server_, wait_);
    Dests dests;
    if (http) dests.count = cupsGetDests2(http.get(), &dests.list);
    noteCall(started, dests.count == 0);
    for (int i = 0; i < dests.count; ++i)
        if (dests.list[i].is_default) return destName(dests.list[i]);
    return {};
}

int CupsPrinterSystem::rawJob(const std::string& printer, std::string_view data) {
    // A job goes to the queue; an instance ("queue/instance") only names options.
    std::string queue = printer.substr(0, printer.find('/'));
    if (queue.empty() || !mayAsk()) return kRawPrintCannotOpen;
    const auto started = Clock::now();
    Connection http = connectTo(server_, wait_);
    cups_dest_t* dest = http ? cupsGetNamedDest(http.get(), queue.c_str(), nullptr) : nullptr;
    noteCall(started, dest == nullptr);
    if (!dest) return kRawPrintCannotOpen;
    cupsFreeDests(1, dest);
    if (data.empty()) return kRawPrintOk;  // nothing to print, no empty job

    int job = cupsCreateJob(http.get(), queue.c_str(), nullptr, 0, nullptr);
    if (job == 0) return kRawPrintCannotOpen;
    if (cupsStartDocument(http.get(), queue.c_str(), job, nullptr, CUPS_FORMAT_RAW, 1) != HTTP_STATUS_CONTINUE ||
        cupsWriteRequestData(http.get(), data.data(), data.size()) != HTTP_STATUS_CONTINUE) {
        cupsFinishDocument(http.get(), queue.c_str());
        cupsCancelJob2(http.get(), queue.c_str(), job, 0);
        return kRawPrintWriteFailed;
    }
    if (cupsFinishDocument(http.get(), queue.c_str()) > IPP_STATUS_OK_EVENTS_COMPLETE) return kRawPrintEndDocFailed;
    return kRawPrintOk;
}

int CupsPrinterSystem::rawJobOnServer(const std::string& host, const std::string& queue, std::string_view data) {
    if (isThisMachine(host)) return rawJob(queue, data);
    return CupsPrinterSystem(host, wait_).rawJob(queue, data);
}

bool isThisMachine(const std::string& host) {
    std::string name = lowerAscii(host);
    if (name == "." || name == "localhost" || name == "127.0.0.1" || name == "::1") return true;
    char buffer[256] = {};
    if (::gethostname(buffer, sizeof buffer - 1) != 0) return false;
    std::string self = lowerAscii(buffer);
    return name == self || name == self.substr(0, self.find('.'));
}

}  // namespace quon
