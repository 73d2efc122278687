#pragma once
// The work of the pre-print texts window (FrmHeaderAdd) without its
// controls: choosing the general text or a device's text from the menu,
// editing it, saving and deleting its file in the component's folder, and
// the question on leaving with unsaved edits. The window hands it the
// user's edits and shows its text after every action.
//
// The editor's text is UTF-8 with "\n" between lines (pre_print_file.h).

#include <filesystem>
#include <functional>
#include <optional>
#include <string>

#include "common/device/ibox.h"
#include "common/prompter.h"

namespace quon::tool {

struct PrePrintDeps {
    IPrompter& prompter;
    std::function<IBox*()> box;  // nothing when the component cannot be made
    std::string port;            // Port_
    std::filesystem::path currentFolder;  // Serial.Num lies here; a relative component folder starts here
};

// Label1 after a click X twips from the editor's left edge: "Θέση : " and the
// column, 128 twips a column, counted from 1.
std::string positionCaption(int twips);

class PrePrintTexts {
public:
    // No text chosen yet, the editor empty.
    explicit PrePrintTexts(PrePrintDeps deps);

    // headaddgeneral: the general text, or a new one after a question.
    void chooseGeneral();
    // headaddserial: the text of the device the user names (the last device
    // found is proposed); no name reads the serial number of the device on
    // the port. A device without a text gets a new one after a question.
    // When no serial number can be had, the earlier choice stays in force.
    void chooseDevice();

    // The user changed the editor's text.
    void edited(std::string text);

    // save: the text, with a final line end, into its file. False only when
    // the file could not be written: the text is then still unsaved (and told).
    bool save();
    // CmdDel: deletes the chosen text's file after a question; the choice
    // stays, so a save creates the file again.
    void remove();
    // cmDexit: unsaved edits are offered to save. False when the user chose
    // to save and the file could not be written: the window stays open.
    bool exit();

    const std::string& text() const { return text_; }
    // TextPath: the file being edited; empty while no text is chosen.
    const std::filesystem::path& textPath() const { return textPath_; }
    bool textChanged() const { return textChanged_; }

private:
    // The component's folder, or nothing after telling that it cannot be had.
    std::optional<std::filesystem::path> componentFolder();
    // The device's serial number from "a/"; nothing when the device cannot
    // say (the component tells why).
    std::optional<std::string> deviceSerial(IBox& box);
    // Puts the file's text in the editor; false (told) when it cannot be read.
    bool load(const std::filesystem::path& file);
    void clear();

    PrePrintDeps d_;
    std::string text_;
    std::filesystem::path textPath_;
    bool textChanged_ = false;
};

}  // namespace quon::tool
