#include "updater/upload_cycle.h"

#include <cmath>
#include <cstdio>

#include "common/device/box_folders.h"
#include "common/log.h"
#include "common/settings/cls_prop.h"

namespace quon::updater {
namespace fs = std::filesystem;

namespace {

// Whole seconds since the OLE epoch, counted on the millisecond so that a
// time given to the second is not lost to the double's rounding.
long long secondsOf(double ole) {
    auto ms = std::llround(ole * 86'400'000.0);
    return ms >= 0 ? ms / 1000 : -((-ms + 999) / 1000);
}

std::size_t characters(const std::string& utf8) {
    std::size_t count = 0;
    for (unsigned char c : utf8)
        if ((c & 0xC0) != 0x80) ++count;
    return count;
}

// Spaces and tabs a hand edit left around a serial number.
std::string withoutBlanks(std::string_view text) {
    const auto blank = [](char c) { return c == ' ' || c == '\t'; };
    while (!text.empty() && blank(text.front())) text.remove_prefix(1);
    while (!text.empty() && blank(text.back())) text.remove_suffix(1);
    return std::string(text);
}

}  // namespace

std::string dateTimeText(const LocalTime& t) {
    char text[64];
    std::snprintf(text, sizeof text, "%d/%d/%d %02d:%02d:%02d", t.day, t.month, t.year, t.hour, t.minute, t.second);
    return text;
}

std::vector<std::string> deviceList(const std::string& boxSN) {
    std::vector<std::string> serials;
    std::size_t start = 0;
    for (std::size_t at = boxSN.find("\r\n"); at != std::string::npos; at = boxSN.find("\r\n", start)) {
        serials.push_back(withoutBlanks(boxSN.substr(start, at - start)));
        start = at + 2;
    }
    serials.push_back(withoutBlanks(boxSN.substr(start)));
    return serials;
}

std::string taxServerAddress(const fs::path& appFolder) {
    quon::clsProp prop = loadParam2(appFolder);
    return prop.sendTaxFiles ? prop.webServer : std::string();
}

bool recordDue(const SvrRecord& record, double now, std::int16_t latency) {
    if (!std::isfinite(record.lastTime) || !std::isfinite(now)) return false;
    long long elapsed = secondsOf(now) - secondsOf(record.lastTime);
    if (elapsed <= 30 || record.interval <= 0) return false;
    return elapsed > latency + 60LL * record.interval;
}

UploadCycle::UploadCycle(UploadCycleDeps deps) : deps_(std::move(deps)) {}

void UploadCycle::start() {
    started_ = true;
    show(kStartedText + nowText());
}

void UploadCycle::stop() {
    started_ = false;
    show(kStoppedText + nowText());
}

void UploadCycle::tick() {
    if (!started_) return;
    const clsProp settings = deps_.settings();
    if (characters(settings.boxSN) <= 10) return;
    const std::string address = taxServerAddress(deps_.appFolder);
    if (address.empty()) return;
    const std::int16_t latency = settings.svrLat;
    for (const std::string& serial : deviceList(settings.boxSN)) {
        if (!isDue(serial, latency)) continue;
        IBox* box = deps_.box();
        if (!box) continue;
        box->webServer(address);
        // The flags as they are at this moment: a save during the tick counts.
        const clsProp current = deps_.settings();
        // The component gets a copy: what it does to the name must not move the record.
        std::string asked = serial;
        const std::int16_t result = box->updateServerTMP(asked, current.supresserror, current.verbose);
        if (auto file = recordFile(serial)) {
            // A failure restarts the waiting time without changing it.
            std::int16_t interval = result >= 0 ? result : readSvrRecord(*file, now()).interval;
            (void)writeSvrRecord(*file, SvrRecord{now(), interval});
        }
        noteContact(serial, result, box->uploadNotice());
        show(kDeviceText + serial + kContactText + nowText() + "(" + std::to_string(result) + ")");
    }
}

void UploadCycle::noteContact(const std::string& serial, std::int16_t result, const std::string& notice) {
    notice_ = notice;
    if (result == 0) {
        logWarning(kDeviceText + serial + ": " + kNoMoreContactText);
        if (!notice_.empty()) notice_ += "\n";
        notice_ += kNoMoreContactText;
    }
}

bool UploadCycle::isDue(const std::string& serial, std::int16_t latency) {
    auto file = recordFile(serial);
    if (!file) return false;
    std::error_code ec;
    const bool kept = fs::exists(*file, ec);
    SvrRecord record = readSvrRecord(*file, now());
    // Only a contact that happened is reported as one.
    if (!kept || record.lastTime == kNeverContacted) show(kDeviceText + serial + kNoContactYetText);
    else
        show(kDeviceText + serial + kContactText + dateTimeText(localTimeOf(record.lastTime)));
    return recordDue(record, now(), latency);
}

std::optional<fs::path> UploadCycle::recordFile(const std::string& serial) {
    // A name with a separator would put the record outside the component's folder.
    if (serial.find('/') != std::string::npos || serial.find('\0') != std::string::npos) return std::nullopt;
    IBox* box = deps_.box();
    if (!box) return std::nullopt;
    std::string dllDir, boxFiles;
    box->GetDllPath(dllDir, boxFiles);
    fs::path folder = boxFoldersFrom(dllDir, boxFiles, deps_.appFolder).resolved(dllDir);
    if (folder.empty()) return std::nullopt;
    return svrRecordPath(folder, serial);
}

double UploadCycle::now() const { return oleDate(deps_.clock->now()); }

std::string UploadCycle::nowText() const { return dateTimeText(deps_.clock->now()); }

void UploadCycle::show(std::string text) {
    status_ = notice_.empty() ? std::move(text) : std::move(text) + "\n" + notice_;
    if (deps_.showStatus) deps_.showStatus(status_);
}

}  // namespace quon::updater
