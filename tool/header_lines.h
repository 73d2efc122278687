#pragma once
// The work of the header lines window (FrmHeader) without its controls: the
// six lines and their size codes as the boxes show them, whether they were
// edited since they were loaded or saved, reading the header from the device
// ("h/"), keeping it in Header.Box and programming the device with what
// Header.Box holds ("H/"). The window hands it the user's edits and shows its
// state after every action.
//
// The boxes hold UTF-8; Header.Box and the device hold Windows-1253 bytes.

#include <array>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "common/device/ibox.h"
#include "common/prompter.h"
#include "tool/header_box_file.h"

namespace quon::tool {

struct HeaderDeps {
    IPrompter& prompter;
    std::function<IBox*()> box;   // nothing when the component cannot be made
    std::string port;             // Port_
    std::filesystem::path folder;  // where Header.Box lies: the current folder
};

// What "h/" gives: the six lines (fields 3-14, size before text) and the
// header changes left (field 16), as the device sent them.
struct DeviceHeader {
    Header header;
    std::string changesLeft;
};
// Nothing when the reply has fewer than 17 fields.
std::optional<DeviceHeader> parseHeaderReply(std::string_view reply);

// s1 + "/" + t1 + "/" + ... + s6 + "/" + t6 + "/", each text padded with
// spaces to 32: the header as "H/" programs it and as "h/" shows it.
std::string headerFields(const Header& header);
std::string headerProgramCommand(const Header& header);

class HeaderLines {
public:
    // The boxes as the window is designed: empty lines of size "1", the
    // changes left unknown ("---").
    explicit HeaderLines(HeaderDeps deps);

    // The window is activated: the boxes are filled from Header.Box, as far
    // as it has lines; nothing counts as edited.
    void activate();

    // The user changed a box (lines counted from 0).
    void textEdited(int line, std::string text);
    void sizeEdited(int line, std::string size);

    // CmdRead: the header the device holds, in the boxes. The filled boxes
    // count as edited; an empty size code becomes "0".
    void read();

    // save: asks, writes Header.Box from the boxes ("/" in a text becomes
    // "-") and goes on to send(). False only when Header.Box could not be
    // written: the edits are then still unsaved (and told).
    bool save();

    // CmdD2FP: programs the device with Header.Box, after two questions,
    // unless the boxes hold unsaved edits or the device already holds it.
    void send();

    // The window is closing: unsaved edits are offered to save. False when
    // the user chose to save and Header.Box could not be written, so that
    // the window stays open with the edits.
    bool close();

    const std::string& text(int line) const { return texts_[index(line)]; }
    const std::string& size(int line) const { return sizes_[index(line)]; }
    const std::string& changesLeft() const { return changesLeft_; }
    bool headerChanged() const { return headerChanged_; }

private:
    static std::size_t index(int line) { return static_cast<std::size_t>(line); }
    // The component, or nothing after telling that it cannot be made.
    IBox* box();

    HeaderDeps d_;
    std::array<std::string, kHeaderLineCount> texts_;
    std::array<std::string, kHeaderLineCount> sizes_;
    std::string changesLeft_;
    bool headerChanged_ = false;
};

}  // namespace quon::tool
