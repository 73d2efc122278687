#pragma once
// The work of the parameters window FrmParam without its controls: what it
// shows when it opens (Param.ini by the reading rule, quondll.ini's folder
// line), the port probe, the special-characters file for technicians, and
// saving both files. The window (to come) holds the controls and asks this.

#include <filesystem>
#include <functional>
#include <optional>
#include <string>

#include "common/device/ibox.h"
#include "common/platform.h"
#include "common/prompter.h"
#include "common/settings/param_file.h"

namespace quon {

struct ParamEditorDeps {
    IPrompter& prompter;
    std::function<IBox*()> box;
    IProcessRunner& runner;
    std::filesystem::path appFolder;  // where Param.ini and quonCodes.ini lie
    // After a save: the main window takes the port and refreshes its connection.
    std::function<void(const std::string& port)> refreshConnection;
};

// What the window's controls hold.
struct ParamWindowValues {
    DriverParams params = DriverParams::windowDefaults();
    std::string rootBox;  // quondll.ini's folder line: where the signature files are kept
    bool paramsRead = false;  // Param.ini was read to its end: the layout editor is filled from it
};

class ParamEditor {
public:
    explicit ParamEditor(ParamEditorDeps deps) : d_(std::move(deps)) {}

    // Window defaults, then Param.ini; reading stops at the first line that
    // cannot be read, and what comes after it (quondll.ini too) keeps its
    // default. Without an FTP source the FTP keys show their defaults.
    ParamWindowValues load() const;
    // The FTP controls are usable only while the sources hold an FTP source.
    static bool ftpControlsEnabled(const std::string& fileIn) { return hasFtpSource(fileIn); }

    // A double click on the port: the device asked on the port typed. On an
    // answer the user is told, and the window's new caption is returned.
    std::optional<std::string> probe(const std::string& portText);
    // The technicians' code asked (hidden); the right one opens the
    // component's special-characters file in the desktop's text editor.
    void openSpecialCharacters();
    // Refused without outputs; otherwise Param.ini and quondll.ini replaced
    // (each only once written whole), then the main window takes the port.
    // True when both files were written.
    bool save(const ParamWindowValues& values);
    // A warning of the window's own, titled as the driver.
    void tell(const std::string& text) const;

private:
    std::filesystem::path componentFolder() const;
    ParamEditorDeps d_;
};

}  // namespace quon
