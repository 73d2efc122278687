#pragma once
// How far each spool job has got, kept on disk beside the spool folder, so
// that a job taken again after the program was killed goes on from where it
// was: a document chosen for signing is signed even though its selection
// marker was already taken out, a signed document is never signed a second
// time, a printed one is not printed again.
//
// An entry: the stage word (followed by " out-of-order" for a job issued
// without the device, or by " emulated" for one the component's emulated
// device signed), CR LF, the signature or statement, CR LF, the QR data.

#include <filesystem>
#include <optional>
#include <string>

namespace quon {

struct JobProgress {
    enum class Stage { Selected, Signed, Printed } stage = Stage::Selected;
    std::string signature;  // once signed; out of order: the statement printed in its place
    std::string qrData;
    // The mode the job was issued in: with the device's signature, or with
    // the out-of-order statement while the device was out of order. A job
    // signed or printed in one mode is finished in that mode.
    enum class Mode { Device, OutOfOrder } mode = Mode::Device;
    // The signature is the component's emulated device's, no fiscal one:
    // the job says so when it ends, however often it was taken.
    bool emulatedDevice = false;
};

class JobJournal {
public:
    explicit JobJournal(std::filesystem::path folder);

    std::optional<JobProgress> find(const std::string& jobName) const;
    // Written whole and flushed before the job goes on.
    bool record(const std::string& jobName, const JobProgress& progress);
    void forget(const std::string& jobName);
    // Entries whose job is no longer in the spool folder (the program stopped
    // between the end of a job and forgetting it).
    void forgetFinished(const std::filesystem::path& spoolFolder);

private:
    std::filesystem::path folder_;
};

}  // namespace quon
