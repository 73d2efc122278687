#pragma once
// The upload cycle: every tick (10 seconds while started) each configured
// device whose waiting time has passed is handed to the device component,
// which talks to the tax server; the device's record (<serial>svr.dat in the
// component's folder) keeps when that last happened and how long to wait.
//
// Waiting times are computed in full width: an interval the server gives
// above 546 minutes (60 x interval no longer fits 16 bits) is waited in full,
// never cut short, wrapped or turned into an error.

#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "common/clock.h"
#include "common/device/ibox.h"
#include "common/settings/svr_record.h"
#include "updater/param3_file.h"

namespace quon::updater {

// The status line texts.
inline constexpr const char* kStartedText = "Το service εκκινήθηκε στις ";
inline constexpr const char* kStoppedText = "Το service διακόπηκε στις ";
inline constexpr const char* kDeviceText = "ΕΑΦΔΣΣ ";       // + serial
inline constexpr const char* kContactText = " επίκ στις ";  // + date and time
// A device with no contact yet: its record is missing or made before any.
inline constexpr const char* kNoContactYetText = " χωρίς επικοινωνία ακόμη";
// The server answered 0 minutes: the device is not contacted again.
inline constexpr const char* kNoMoreContactText =
    "Η Γ.Γ.Π.Σ όρισε 0 λεπτά: η ΕΑΦΔΣΣ δεν θα ξαναεπικοινωνήσει μέχρι να αλλάξει η εγγραφή της";

// A date and time as the status line shows them: short date, then the time
// ("5/3/2024 09:07:05").
std::string dateTimeText(const LocalTime& t);

// The device serial numbers of a list, split at every CR LF, empty ones
// kept; blanks around a number are not part of it (a serial never holds one).
std::vector<std::string> deviceList(const std::string& boxSN);

// The tax server to use, from `appFolder`/Param2.ini: its "[webServer]" when
// "[taxConnect]" is on, otherwise empty.
std::string taxServerAddress(const std::filesystem::path& appFolder);

// Whether a record is due at `now`: more than 30 seconds passed and a positive
// interval, and more than latency + 60 x interval seconds passed.
bool recordDue(const SvrRecord& record, double now, std::int16_t latency);

// What the cycle works with; tests hand in a set clock and a fake component.
struct UploadCycleDeps {
    std::filesystem::path appFolder;  // where Param2.ini is read
    const IClock* clock = nullptr;
    std::function<IBox*()> box;                          // the component, or nullptr when it cannot be made
    std::function<clsProp()> settings;                   // the current settings, asked on every tick
    std::function<void(const std::string&)> showStatus;  // the status line; may be empty
};

class UploadCycle {
public:
    explicit UploadCycle(UploadCycleDeps deps);

    // Start and Stop; each shows its text with the time.
    void start();
    void stop();
    bool started() const { return started_; }

    // One tick: does nothing while stopped.
    void tick();

    // Reads the device's record, shows its last contact, and tells whether it
    // is due. A device whose record cannot be located (no component, or a
    // serial that would name a file outside the component's folder) is not.
    bool isDue(const std::string& serial, std::int16_t latency);

    const std::string& status() const { return status_; }

private:
    // After a contact: what the component had to tell, and a server that
    // asked for no more contact, on the status line and in the log.
    void noteContact(const std::string& serial, std::int16_t result, const std::string& notice);
    std::optional<std::filesystem::path> recordFile(const std::string& serial);
    double now() const;
    std::string nowText() const;
    void show(std::string text);

    UploadCycleDeps deps_;
    bool started_ = false;
    std::string status_;
    std::string notice_;  // shown under every status line until the next contact
};

}  // namespace quon::updater
