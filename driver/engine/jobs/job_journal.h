#pragma once
// How far each spool job has got, kept on disk beside the spool folder, so
// that a job taken again after the program was killed goes on from where it
// was: a document chosen for signing is signed even though its selection
// marker was already taken out, a signed document is never signed a second
// time, a printed one is not printed again.

#include <filesystem>
#include <optional>
#include <string>

namespace quon {

struct JobProgress {
    enum class Stage { Selected, Signed, Printed } stage = Stage::Selected;
    std::string signature;  // once signed
    std::string qrData;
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
