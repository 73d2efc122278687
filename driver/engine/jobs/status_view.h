#pragma once
// The signing status window as the engine sees it: the stage label, the two
// error labels and the exit button.

#include <string>

namespace quon {

class IStatusView {
public:
    virtual ~IStatusView() = default;
    virtual void setStage(const std::string& utf8) = 0;  // LBLStat
    virtual void setStageVisible(bool visible) = 0;
    virtual void showErrors(const std::string& errL1, const std::string& errL2) = 0;
    virtual void hideErrors() = 0;
    virtual void setExitPicture(int picture) = 0;  // 1 idle, 2 device, 3 printing
    virtual void setExitEnabled(bool enabled) = 0;
    // A notice that stays until it is replaced; empty: none. It tells that
    // the signatures come from the component's emulated device.
    virtual void setDeviceNotice(const std::string& utf8) = 0;
    // Lets the window paint (and the message loop run once).
    virtual void repaint() = 0;
};

// Shows nothing and keeps nothing: the status of a run without windows.
class NoStatusView final : public IStatusView {
public:
    void setStage(const std::string&) override {}
    void setStageVisible(bool) override {}
    void showErrors(const std::string&, const std::string&) override {}
    void hideErrors() override {}
    void setExitPicture(int) override {}
    void setExitEnabled(bool) override {}
    void setDeviceNotice(const std::string&) override {}
    void repaint() override {}
};

// The engine's texts in the stage label.
namespace stage {
inline constexpr const char* kWaiting = "Αναμονή για Εκτυπώσεις";
inline constexpr const char* kProcessing = "Eπεξεργασία Παραστατικού";
inline constexpr const char* kOutOfOrder = "ΕΑΦΔΣΣ εκτός Λειτουργίας";
inline constexpr const char* kCallingDevice = "Επικοινωνία με ΕΑΦΔΣΣ";
inline constexpr const char* kTwinSearch = "Έλεγχος για επανεκτύπωση ";
inline constexpr const char* kTwinSearchOf = " από ";
inline constexpr const char* kDeviceOk = "Επικοινωνία με ΕΑΦΔΣΣ OK ";
inline constexpr const char* kReprinted = "Επανεκτύπωση .... !";
inline constexpr const char* kPrinting = "Εκτύπωση Παραστατικού";
}  // namespace stage

}  // namespace quon
