#include "driver/engine/jobs/job_journal.h"

#include "common/private_files.h"
#include "common/text_file.h"
#include "common/wildcard.h"

namespace quon {
namespace fs = std::filesystem;

namespace {
constexpr std::string_view kOutOfOrderWord = " out-of-order";
// Written only for the emulated device's signatures: a program of before
// this word takes such an entry for none and signs again, on that device,
// which costs nothing fiscal.
constexpr std::string_view kEmulatedWord = " emulated";

const char* word(JobProgress::Stage stage) {
    switch (stage) {
        case JobProgress::Stage::Selected: return "selected";
        case JobProgress::Stage::Signed: return "signed";
        case JobProgress::Stage::Printed: return "printed";
    }
    return "selected";
}
}  // namespace

JobJournal::JobJournal(fs::path folder) : folder_(std::move(folder)) {}

std::optional<JobProgress> JobJournal::find(const std::string& jobName) const {
    auto text = readFile(folder_ / jobName);
    if (!text) return std::nullopt;
    // stage [" out-of-order"] CR LF signature CR LF QR data (as it came, to the end)
    const std::string& t = *text;
    const std::size_t first = t.find("\r\n");
    const std::size_t second = first == std::string::npos ? std::string::npos : t.find("\r\n", first + 2);
    if (second == std::string::npos) return std::nullopt;
    JobProgress p;
    std::string stage = t.substr(0, first);
    if (stage.ends_with(kEmulatedWord)) {
        p.emulatedDevice = true;
        stage.resize(stage.size() - kEmulatedWord.size());
    }
    if (stage.ends_with(kOutOfOrderWord)) {
        p.mode = JobProgress::Mode::OutOfOrder;
        stage.resize(stage.size() - kOutOfOrderWord.size());
    }
    if (stage == "signed") p.stage = JobProgress::Stage::Signed;
    else if (stage == "printed")
        p.stage = JobProgress::Stage::Printed;
    else if (stage != "selected")
        return std::nullopt;
    p.signature = t.substr(first + 2, second - first - 2);
    p.qrData = t.substr(second + 2);
    // Entries written before the mode was kept: only a job printed out of
    // order is printed without a signature.
    if (p.stage == JobProgress::Stage::Printed && p.signature.empty()) p.mode = JobProgress::Mode::OutOfOrder;
    return p;
}

bool JobJournal::record(const std::string& jobName, const JobProgress& p) {
    (void)makePrivateFolder(folder_);  // made with the first entry, not before
    std::string stage = word(p.stage);
    if (p.mode == JobProgress::Mode::OutOfOrder) stage += kOutOfOrderWord;
    if (p.emulatedDevice) stage += kEmulatedWord;
    return replacePrivateFile(folder_ / jobName, stage + "\r\n" + p.signature + "\r\n" + p.qrData).ok();
}

void JobJournal::forget(const std::string& jobName) {
    std::error_code ec;
    fs::remove(folder_ / jobName, ec);
}

void JobJournal::forgetFinished(const fs::path& spoolFolder) {
    std::error_code ec;
    for (const std::string& name : listFiles(folder_, "*"))
        if (!fs::exists(spoolFolder / name, ec)) forget(name);
}

}  // namespace quon
